// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"
#include "support/test_host.h"
#include "support/test_prefix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testing_support::readHostFile;
using testing_support::writeHostFile;

// Starts real programs by Windows command lines and checks what reaches them and what comes back.
// The tests write small shell scripts onto drive C, start them through the process layer, open a
// handle from the returned id, wait, and only then read the exit code and the collected output.
// Scripts and tests also talk through files in the temporary folder around the prefix: one script
// leaves its arguments there, another waits for a file to appear.
class ProcessTest : public testing::Test {
protected:
    testing_support::TestPrefix t;
    // Built from t.prefix, so it has to be declared after t.
    platform::Processes processes{t.prefix};

    // A program at a Windows path of drive C that records its arguments and the
    // prefix it was given, one per line, and exits with the code in its first one.
    void installRecorder(const std::string& relative) {
        const std::string path = t.driveC() + "/" + relative;
        // The script empties its record first and then adds a line per argument. It uses printf
        // because some shells' echo would interpret the backslashes of Windows paths. The record
        // lands beside the prefix folder, where recorded() looks for it.
        writeHostFile(path,
                      "#!/bin/sh\nout=\"$CORVANE_PREFIX/../args.txt\"\n"
                      ": > \"$out\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                      "printf 'prefix=%s\\n' \"$CORVANE_PREFIX\" >> \"$out\"\n"
                      "echo \"failed with $1\" >&2\nexit \"$1\"\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string recorded() const { return readHostFile(t.folder.path() + "/args.txt"); }

    // Set by runToEnd, whose return value is already taken by the exit code; stays empty when the
    // program did not start.
    std::string errors;

    // Returns a value, so the fatal ASSERT macros cannot be used here. A failed start is reported
    // with EXPECT and ends in nullopt, which equals no exit code a caller compares with.
    std::optional<int> runToEnd(const std::string& commandLine) {
        const platform::Result<platform::ProcessId> started =
            processes.StartProgram(commandLine, platform::WindowStyle::MinimizedWithFocus);
        EXPECT_TRUE(started) << (started ? "" : started.error().text);
        if (!started)
            return std::nullopt;
        platform::ProcessHandle handle = processes.OpenProcess(*started);
        EXPECT_TRUE(handle.valid());
        handle.WaitForSingleObject();
        errors = handle.errorOutput();
        return handle.exitCode();
    }
};

TEST_F(ProcessTest, StartsAProgramByItsWindowsPathAndKeepsItsExitCode) {
    if (testing_support::onWindows())
        GTEST_SKIP() << "the programs it starts are shell scripts";
    installRecorder("Program Files/WinZip/wzzip.exe");
    const std::optional<int> exitCode =
        runToEnd(R"("c:\program files\winzip\WZZIP.EXE" 3 "E:\Backup Zips\a.zip" "D:\Data\\")");
    EXPECT_EQ(3, exitCode);
    EXPECT_EQ("failed with 3\n", errors) << "standard error is kept for the caller";
    EXPECT_EQ("3\nE:\\Backup Zips\\a.zip\nD:\\Data\\\nprefix=" + t.prefix.root() + "\n",
              recorded());
}

TEST_F(ProcessTest, AProgramThatIsNotThereCannotBeStarted) {
    const platform::Result<platform::ProcessId> started = processes.StartProgram(
        R"("D:\Program Files\WinZip\wzzip.exe" -u)", platform::WindowStyle::MinimizedWithFocus);
    ASSERT_FALSE(started);
    EXPECT_NE(std::string::npos, started.error().text.find(R"(D:\Program Files\WinZip\wzzip.exe)"));
}

TEST_F(ProcessTest, OutputIsReadWhileTheProgramRunsAndNeverStopsIt) {
    if (testing_support::onWindows())
        GTEST_SKIP() << "the programs it starts are shell scripts";
    // Two lines apart in time, the second only once the first was seen; then far
    // more output than a pipe holds, which must not stop the program.
    const std::string seen = t.folder.path() + "/seen";
    // The wait for the file gives up after 1000 naps of 0.01 seconds, roughly ten seconds, so a
    // reader that never sees the first line makes the test fail and not hang.
    writeHostFile(t.driveC() + "/talker",
                  "#!/bin/sh\necho \"first $TALK\"\n"
                  "n=0; until [ -e '" +
                      seen +
                      "' ] || [ $n -ge 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
                      "echo second\nhead -c 1000000 /dev/zero | tr '\\0' x\nexit 4\n");
    ::chmod((t.driveC() + "/talker").c_str(), 0755);
    // The last argument adds a variable to the program's environment; the script prints it, which
    // turns "first $TALK" into "first to me".
    const platform::Result<platform::ProcessId> started = processes.StartProgram(
        R"(C:\talker)", platform::WindowStyle::MinimizedWithFocus, {"TALK=to me"});
    ASSERT_TRUE(started);
    platform::ProcessHandle handle = processes.OpenProcess(*started);
    std::string output;
    // The callback runs while the program is still going. Once exactly the first line has arrived
    // it creates the file the script waits for, so "second" can come early only if output is
    // passed on during the wait.
    handle.WaitForSingleObject([&] {
        output += handle.takeOutput();
        if (output == "first to me\n")
            writeHostFile(seen, "");
    });
    // Picks up what arrived after the callback last ran; without it the end of the output could be
    // missing.
    output += handle.takeOutput();
    EXPECT_EQ(4, handle.exitCode());
    const std::string lines = "first to me\nsecond\n";
    ASSERT_GT(output.size(), lines.size());
    EXPECT_EQ(lines, output.substr(0, lines.size()));
    EXPECT_EQ(std::string::npos, output.find_first_not_of('x', lines.size()));
    EXPECT_EQ(lines.size() + 1000000u, output.size()) << "nothing lost on the way";
}

TEST_F(ProcessTest, OutputNobodyTakesIsKeptOnlyInPart) {
    if (testing_support::onWindows())
        GTEST_SKIP() << "the programs it starts are shell scripts";
    writeHostFile(t.driveC() + "/flood", "#!/bin/sh\nhead -c 5000000 /dev/zero\n");
    ::chmod((t.driveC() + "/flood").c_str(), 0755);
    // runToEnd takes no standard output, so 5000000 bytes have to be drained for it. Code 0 also
    // shows that the pipe stayed open to the end, since a closed one would make head fail.
    EXPECT_EQ(0, runToEnd(R"(C:\flood)")) << "a full pipe must not stop it";
}

} // namespace
