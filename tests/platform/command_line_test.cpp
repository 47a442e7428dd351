// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/command_line.h"
#include "support/job_arguments.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

// Backslashes matter only in front of a quote. In "D:\Data\\" the pair gives one backslash and the
// quote closes; in "D:\Data\" the single one makes the quote literal, so the argument runs on to
// the end of the line. Three before a quote give one backslash and a literal quote.
TEST(CommandLine, SplitsByTheRulesOfTheMicrosoftRuntime) {
    struct Row {
        const char* name;
        const char* line;
        Arguments arguments;
    };
    const Row rows[] = {
        {"quoted program with blanks",
         R"("C:\Program Files\WinZip\wzzip.exe" -u -p -r)",
         {R"(C:\Program Files\WinZip\wzzip.exe)", "-u", "-p", "-r"}},
        {"quoted arguments keep their blanks",
         R"(tool "E:\Backup Zips\John-201108.zip" "C:\Users\John\Documents\*.*")",
         {"tool", testing_support::johnsBackupArchive, testing_support::johnsFiles}},
        {"backslashes not before a quote are literal", R"(tool a\\b\c)", {"tool", R"(a\\b\c)"}},
        {"2n backslashes before a quote give n and the quote closes",
         R"(tool "D:\Data\\" next)",
         {"tool", R"(D:\Data\)", "next"}},
        {"one backslash before the closing quote swallows it",
         R"(tool "D:\Data\" next)",
         {"tool", R"(D:\Data" next)"}},
        {"2n+1 backslashes give n and a literal quote", R"(tool a\\\"b)", {"tool", R"(a\"b)"}},
        {"a doubled quote inside quotes is a quote",
         R"(tool "say ""hi""")",
         {"tool", R"(say "hi")"}},
        {"runs of blanks and tabs separate", "tool \t a   b", {"tool", "a", "b"}},
        {"an empty quoted argument counts", R"(tool "" x)", {"tool", "", "x"}},
        {"the program keeps its backslashes",
         R"(C:\dir\\tool.exe x)",
         {R"(C:\dir\\tool.exe)", "x"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.arguments, platform::splitCommandLine(row.line)) << row.name;
}

TEST(CommandLine, QuotingRoundTrips) {
    for (const platform::Quoting quoting :
         {platform::Quoting::WhereNeeded, platform::Quoting::Always}) {
        for (const std::string argument :
             {"plain", "with blank", R"(D:\Data\)", R"(say "hi")", "", R"(a\\"b)"}) {
            // The leading "tool" takes the place of the program name, which is split by simpler
            // rules, so the argument under test is always at index 1.
            const Arguments split =
                platform::splitCommandLine("tool " + platform::quoteArgument(argument, quoting));
            // An empty argument written without quotes would vanish and leave one part, so the
            // count is asserted before split[1] is read.
            ASSERT_EQ(2u, split.size()) << argument;
            EXPECT_EQ(argument, split[1]);
        }
    }
    // The round trip cannot show needless quotes, so the exact text is checked here. In the next
    // line the last backslash is doubled, or it would swallow the closing quote.
    EXPECT_EQ("plain", platform::quoteArgument("plain"));
    EXPECT_EQ(R"("D:\Data\\")", platform::quoteArgument(R"(D:\Data\)", platform::Quoting::Always));
}

} // namespace
