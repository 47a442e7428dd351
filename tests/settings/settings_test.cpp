// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/harness.h"
#include "support/test_host.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using testing_support::Harness;
using toolkit::MessageBoxAnswer;
using toolkit::MessageBoxButtons;

// Starts the program on a prepared world and checks how the default destination is read from its
// settings file and written back by the Default button. Each test builds a Started, whose
// constructor lays out the drives and the stored file before the program runs, then types a
// destination, clicks and reads the file again. Messages a click should raise are registered
// before it, and what did not match is collected afterwards from takeFailures().
constexpr const char* settingsFile = "C:\\Program Files\\Corvane\\DefaultDestinationPath.txt";

struct Started {
    Harness h;
    explicit Started(const char* stored) {
        h.installTools(true, true);
        h.mapDrive('D');
        // Must come before start(), which reads the file. An empty string still writes a file,
        // while nullptr leaves the settings folder unmade.
        if (stored != nullptr)
            h.writeFile(settingsFile, stored);
        h.start();
    }
};

TEST(SettingsFile, TheLastLineReadIsTheDestination) {
    struct Row {
        const char* name;
        const char* stored; // nullptr: no settings folder at all
        const char* destination;
    };
    // Each line read replaces the one before, an empty one too: "D:\A", then an empty line, ends
    // with no destination, so the built-in one shows.
    const Row rows[] = {
        {"first start", nullptr, "C:\\Backup Zips"},
        {"an empty file", "", "C:\\Backup Zips"},
        {"one line", "D:\\A\r\n", "D:\\A"},
        {"without a line break", "D:\\A", "D:\\A"},
        {"two lines", "D:\\A\r\nD:\\B\r\n", "D:\\B"},
        {"a trailing empty line", "D:\\A\r\n\r\n", "C:\\Backup Zips"},
        {"blanks are kept", "D:\\A  \r\n", "D:\\A  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Started s(row.stored);
        EXPECT_EQ(row.destination, s.h.main().txtDefaultPath.text());
        EXPECT_EQ(row.stored == nullptr ? "" : row.stored, s.h.readFile(settingsFile))
            << "reading never writes the built-in default";
    }
}

// The first line differs from the built-in destination and is measured, the second equals it and
// is not, the third is measured again. Start-up then measures only the destination left at the
// end, so D:\A counts 1 and D:\B counts 1 + 1 = 2.
TEST(SettingsFile, EachDifferingLineRunsTheDestinationHandler) {
    Started s("D:\\A\r\nD:\\A\r\nD:\\B\r\n");
    EXPECT_EQ(1, s.h.measurements("D:\\A")) << "the repeated line changes nothing";
    EXPECT_EQ(2, s.h.measurements("D:\\B")) << "its line, then start-up's own measurement";
}

TEST(DefaultButton, SavesTheDestinationAsOneLine) {
    Started s("D:\\Old\r\n");
    // Both folders exist beforehand, so neither click has to ask about creating one. The second
    // keeps its trailing blanks, which must survive into the file.
    s.h.makeFolder("D:\\First");
    s.h.makeFolder("D:\\Second  ");
    s.h.type("txtDefaultPath", "D:\\First");
    s.h.click("btnDefaultDestination");
    EXPECT_EQ("D:\\First\r\n", s.h.readFile(settingsFile));
    s.h.type("txtDefaultPath", "D:\\Second  ");
    s.h.click("btnDefaultDestination");
    EXPECT_EQ("D:\\Second  \r\n", s.h.readFile(settingsFile));
    EXPECT_EQ("btnBrowseForUsers", s.h.main().focus()->name()) << "one Tab from the Default button";
}

TEST(DefaultButton, NeedsTheDestinationsDrive) {
    struct Row {
        const char* name;
        const char* destination;
        const char* root;
    };
    // The root in the message is the destination's first character followed by ":\", so
    // "\\server\share" gives "\:\" and an empty text gives just ":\". The last row's letter takes
    // two bytes in UTF-8, and cutting after one would break it.
    const Row rows[] = {
        {"a drive that does not exist", "Q:\\Backups", "Q:\\"},
        {"a network path", "\\\\server\\share", "\\:\\"},
        {"an empty destination", "", ":\\"},
        {"a first letter beyond ASCII, whole", "\xC3\x84pfel\\Backups", "\xC3\x84:\\"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Started s("D:\\Old\r\n");
        s.h.type("txtDefaultPath", row.destination);
        s.h.expectMessage({std::string("The default Drive, ") + row.root + " , doesn't exist.", "",
                           "Please select appropriate drive before trying again."});
        s.h.click("btnDefaultDestination");
        EXPECT_TRUE(s.h.services().takeFailures().empty());
        EXPECT_FALSE(s.h.program().variables.DriveExists);
        EXPECT_EQ("D:\\Old\r\n", s.h.readFile(settingsFile));
    }
}

TEST(DefaultButton, OffersToCreateAMissingFolderLevelByLevel) {
    for (const MessageBoxAnswer answer : {MessageBoxAnswer::Yes, MessageBoxAnswer::No}) {
        Started s("D:\\Old\r\n");
        // Only the first level exists, so a Yes has two to make, Sub and then Zips.
        s.h.makeFolder("D:\\New");
        s.h.type("txtDefaultPath", "D:\\New\\Sub\\Zips");
        s.h.expectMessage({"The default folder, D:\\New\\Sub\\Zips , doesn't exist.",
                           "Would you like it created?"},
                          answer, MessageBoxButtons::YesNo, MessageBoxAnswer::Yes);
        s.h.click("btnDefaultDestination");
        EXPECT_TRUE(s.h.services().takeFailures().empty());
        const bool yes = answer == MessageBoxAnswer::Yes;
        EXPECT_EQ(yes, s.h.exists("D:\\New\\Sub\\Zips"));
        EXPECT_EQ(yes, s.h.exists("D:\\New\\Sub"));
        EXPECT_EQ("D:\\New\\Sub\\Zips\r\n", s.h.readFile(settingsFile))
            << "saved whatever the answer";
    }
}

TEST(DefaultButton, AnExistingFolderIsNotAskedAbout) {
    Started s("D:\\Old\r\n");
    // Made without the trailing backslash that is typed below: the folder must still be found, and
    // the text saved as typed.
    s.h.makeFolder("D:\\There");
    s.h.type("txtDefaultPath", "D:\\There\\");
    s.h.click("btnDefaultDestination");
    EXPECT_TRUE(s.h.services().takeFailures().empty());
    EXPECT_EQ("D:\\There\\\r\n", s.h.readFile(settingsFile));
}

TEST(DefaultButton, AFolderThatCannotBeCreatedIsReportedAndStopsTheJob) {
    Started s("D:\\Old\r\n");
    // A file stands where the first folder level would go, so creation stops there: the report
    // names the whole path first, then the level that failed.
    s.h.makeFile("D:\\file.txt");
    // The system's own words for a name that is taken.
    const std::string alreadyThere =
        testing_support::onWindows() ? "File already exists" : "File exists";
    s.h.type("txtDefaultPath", "D:\\file.txt\\Sub");
    s.h.expectMessage(
        {"The default folder, D:\\file.txt\\Sub , doesn't exist.", "Would you like it created?"},
        MessageBoxAnswer::Yes, MessageBoxButtons::YesNo, MessageBoxAnswer::Yes);
    s.h.expectMessage({"The folder D:\\file.txt\\Sub could not be created.",
                       "Cannot create the folder D:\\file.txt: " + alreadyThere});
    // Set beforehand so that the false checked at the end can only come from the click.
    s.h.program().variables.DestinationReady = true;
    s.h.click("btnDefaultDestination");
    for (const std::string& failure : s.h.services().takeFailures())
        ADD_FAILURE() << failure;
    EXPECT_FALSE(s.h.program().variables.DestinationReady);
}

TEST(DefaultButton, AFailedSaveKeepsThePreviousDefault) {
    if (const std::string why = testing_support::FileSizeLimit::unsupported(); !why.empty())
        GTEST_SKIP() << why;
    Started s("D:\\Old\r\n");
    s.h.makeFolder("D:\\A destination longer than the file may grow");
    s.h.type("txtDefaultPath", "D:\\A destination longer than the file may grow");
    s.h.expectMessage(
        {"The default destination could not be saved to " + std::string(settingsFile) + ".",
         "Cannot write " + std::string(settingsFile) + ": File too large", "",
         "The previous default is kept."});
    // The limit starts after the set-up, whose own writes must succeed. The old line takes 8 bytes
    // and fits in 16, the new one needs 48 with its line break and does not.
    std::optional<testing_support::FileSizeLimit> limit(std::in_place, 16);
    s.h.click("btnDefaultDestination");
    // Lifted before the checks, because the limit holds for the whole process, including what the
    // test itself writes.
    limit.reset();
    EXPECT_TRUE(s.h.services().takeFailures().empty());
    EXPECT_EQ("D:\\Old\r\n", s.h.readFile(settingsFile));
}

} // namespace
