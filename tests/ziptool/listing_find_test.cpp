// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// corvane-zip -l --find: only the entries whose name holds the text, letter
// case aside as Windows folds it, so that a search across many archives reads
// only what it wants; and the count -x gives at its end.
#include "support/hand_zip.h"
#include "support/zip_tool_fixture.h"
#include "zipprotocol/progress_lines.h"
#include "zipprotocol/restore_lines.h"

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;

const std::string handArchive = R"(C:\Zips\hand.zip)";

class ListingFindTest : public ZipToolTest {
protected:
    void SetUp() override {
        writeHostFile(zips + "/hand.zip",
                      handZip({storedEntry("Letters/Report.txt", "1"), storedEntry("reports/", ""),
                               storedEntry("Photos/ÉTÉ.jpg", "2"), storedEntry("notes.txt", "3"),
                               storedEntry("Kasım/dosya.txt", "4")}));
    }

    // The names the listing gave, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> listed;
        size_t start = 0;
        while (start < out.size()) {
            const size_t end = out.find('\n', start);
            const std::string line = out.substr(start, end - start);
            listed.push_back(line.substr(0, line.find('\t')));
            start = end + 1;
        }
        return listed;
    }
};

TEST_F(ListingFindTest, OnlyTheNamesHoldingTheTextLetterCaseAside) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"report", {"Letters/Report.txt", "reports/"}},
        {"REPORT.TXT", {"Letters/Report.txt"}},
        // Beyond ASCII, as Windows folds names.
        {"été", {"Photos/ÉTÉ.jpg"}},
        {"KASıM", {"Kasım/dosya.txt"}},
        {"/", {"Letters/Report.txt", "reports/", "Photos/ÉTÉ.jpg", "Kasım/dosya.txt"}},
        {"nowhere", {}},
        {"", {"Letters/Report.txt", "reports/", "Photos/ÉTÉ.jpg", "notes.txt", "Kasım/dosya.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        out.clear();
        ASSERT_EQ(ExitStatus::Success, zipUp({"-l", handArchive, "--find", c.text})) << err;
        EXPECT_EQ(names(), c.names);
    }
}

TEST_F(ListingFindTest, GoesWithTheListingAlone) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-l", handArchive, "--find"},
          std::vector<std::string>{"-x", handArchive, "-d", R"(C:\Out)", "--find", "x"},
          std::vector<std::string>{"--find", "x", handArchive, R"(C:\Users\john\Documents\)"}}) {
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(ExitStatus::UsageError, zipUp(arguments));
        EXPECT_NE(err.find("--find"), std::string::npos) << err;
        err.clear();
    }
}

TEST_F(ListingFindTest, TheExtractionSaysHowManyFilesCameBack) {
    ASSERT_EQ(ExitStatus::Success, zipUp({"-x", handArchive, "-d", R"(C:\Out)", "Letters"})) << err;
    EXPECT_EQ(out, ziptool::restoredLine(1) + "\n");
    out.clear();
    // The same file again is left as it is, and is no file restored.
    ASSERT_EQ(ExitStatus::Success, zipUp({"-x", handArchive, "-d", R"(C:\Out)"})) << err;
    EXPECT_EQ(out, ziptool::restoredLine(3) + "\n");
}

TEST_F(ListingFindTest, TheExtractionTellsItsProgressInTheBackupsLines) {
    writeHostFile(zips + "/hand.zip",
                  handZip({storedEntry("Letters/Report.txt", "12345"), storedEntry("Letters/", ""),
                           storedEntry("Letters/a\nb.txt", "xy"), storedEntry("notes.txt", "3")}));
    ASSERT_EQ(ExitStatus::CompletedWithWarnings,
              zipUp({"-x", handArchive, "-d", R"(C:\Out)", "--progress", "Letters"}))
        << err;
    // The folder holds no bytes to show; a file refused is dealt with too, and
    // its name's line end cannot split its line.
    EXPECT_EQ(out, ziptool::storingLine({2, 7}) + "\n" +
                       ziptool::storedLine("Letters/Report.txt", 5) + "\n" +
                       ziptool::storedLine("Letters/a\\nb.txt", 2) + "\n" +
                       ziptool::restoredLine(1) + "\n");
    // Without --progress, only the count.
    out.clear();
    ASSERT_EQ(ExitStatus::CompletedWithWarnings, zipUp({"-x", handArchive, "-d", R"(C:\Out)"}));
    EXPECT_EQ(out, ziptool::restoredLine(1) + "\n");
}

TEST(RestoredLine, ReadsBackOnlyItsOwnForm) {
    EXPECT_EQ(ziptool::readRestoredLine(ziptool::restoredLine(0)), 0U);
    EXPECT_EQ(ziptool::readRestoredLine(ziptool::restoredLine(4000000000U)), 4000000000U);
    for (const char* other : {"restored  files", "restored -1 files", "restored 3 file",
                              "restored 99999999999 files", "stored: a (3 bytes)"})
        EXPECT_FALSE(ziptool::readRestoredLine(other)) << other;
}

} // namespace
