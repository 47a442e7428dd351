// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "app/start_up.h"
#include "support/harness.h"
#include "window/system_drive.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;
using Items = std::vector<std::string>;

// Starts the program on a simulated machine with various dates, tools, drives and user names, and
// checks what the main window then shows. A test sets the machine's facts and announces expected
// messages on a Harness before it calls start(), since start-up reads the facts and shows the
// messages. The table-driven tests make a new Harness for each row, so no row sees another's
// state. Towards the end, GetSystemDriveLetter and GetNetworkUserName are also called directly,
// without a window.
TEST(StartUp, FillsTheListsWithTheDateOfTheDay) {
    struct Row {
        const char* name;
        int year, month, day;
        // Counted from 0, so March is 2 and December is 11.
        int monthIndex;
        Items years;
        const char* userZip;
    };
    // The first and last months are there because an error in the month's place would show at the
    // ends of the list. They also show that the years follow the current year alone: 31 December
    // 2024 gives 2022 to 2026, and 15 January 2026 gives 2024 to 2028.
    const Row rows[] = {
        {"1 March 2025",
         2025,
         3,
         1,
         2,
         {"2023", "2024", "2025", "2026", "2027"},
         "C:\\Backup Zips\\alice-202503.zip"},
        {"January",
         2026,
         1,
         15,
         0,
         {"2024", "2025", "2026", "2027", "2028"},
         "C:\\Backup Zips\\alice-202601.zip"},
        {"December",
         2024,
         12,
         31,
         11,
         {"2022", "2023", "2024", "2025", "2026"},
         "C:\\Backup Zips\\alice-202412.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        h.installTools(true, true);
        h.setToday(row.year, row.month, row.day);
        h.start();
        corvane::MainWindow& w = h.main();
        EXPECT_EQ((Items{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}),
                  w.cmbFileNameMonth.items());
        EXPECT_EQ(row.monthIndex, w.cmbFileNameMonth.listIndex());
        EXPECT_EQ(row.years, w.cmbFileNameYear.items());
        // The current year is the middle one of five: with 2023 to 2027 listed, place 2 is 2025.
        EXPECT_EQ(2, w.cmbFileNameYear.listIndex());
        EXPECT_EQ(row.userZip, w.txtSpecificUserFileName.text());
        // The login "alice" gets a capital in the folder path, while the ZIP name above keeps it
        // as it is.
        EXPECT_EQ("C:\\Users\\Alice\\Documents\\*.*", w.txtSpecificUserFiles.text());
        EXPECT_EQ("", w.txtExampleFileName.text());
        EXPECT_EQ("", w.txtSpecificDirectoryFiles.text());
    }
}

TEST(StartUp, ChecksForTheZipToolsOnDriveC) {
    struct Row {
        const char* name;
        // winZip and addOn say which tool is installed; messageA is the message for a missing
        // WinZip, messageB the one for a missing add-on.
        bool winZip, addOn;
        bool messageA, messageB;
    };
    const Row rows[] = {
        {"both present", true, true, false, false},
        {"WinZip missing", false, true, true, false},
        {"add-on missing", true, false, false, true},
        {"both missing", false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        h.installTools(row.winZip, row.addOn);
        // Announced before start(), because the checks and their messages run inside it.
        if (row.messageA)
            h.expectMessageText(testing_support::winZipMissingText());
        if (row.messageB)
            h.expectMessageText(testing_support::addOnMissingText());
        h.start();
        // Failures are taken row by row, so that the trace names the row they belong to.
        for (const std::string& failure : h.services().takeFailures())
            ADD_FAILURE() << failure;
        corvane::MainWindow& w = h.main();
        EXPECT_EQ(row.winZip, w.chkWinZip.ticked());
        EXPECT_EQ(row.addOn, w.chkAddon.ticked());
        // Stopping at the check still leaves every field filled in and the window up.
        EXPECT_EQ("C:\\Backup Zips\\alice-202503.zip", w.txtSpecificUserFileName.text());
        EXPECT_TRUE(w.visible());
    }
}

// Both tools are put on D, the system drive, and both are still reported missing, because the
// check looks on C. The default destination and the documents path do follow the system drive, so
// they start with D.
TEST(StartUp, LooksOnDriveCWhateverTheSystemDrive) {
    Harness h;
    h.mapDrive('D');
    // Asserted, not just expected: if the drive did not change, the checks below would say nothing
    // about this case.
    ASSERT_TRUE(h.system().prefix().setSystemDrive('D'));
    h.makeFile("D:\\Program Files\\WinZip\\winzip32.exe");
    h.makeFile("D:\\Program Files\\WinZip\\wzzip.exe");
    h.expectMessageText(testing_support::winZipMissingText());
    h.expectMessageText(testing_support::addOnMissingText());
    h.start();
    EXPECT_TRUE(h.services().takeFailures().empty());
    EXPECT_EQ("D:\\Backup Zips", h.main().txtDefaultPath.text());
    EXPECT_EQ("D:\\Users\\Alice\\Documents\\*.*", h.main().txtSpecificUserFiles.text());
}

TEST(StartUp, WalksTheDestinationAndTheUsersDocumentsTwice) {
    Harness h;
    h.installTools(true, true);
    h.mapDrive('D');
    h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips\r\n");
    h.makeFile("D:\\Zips\\a.zip", 10);
    // Made in lower case and measured below as "Alice": Windows paths ignore letter case.
    h.makeFolder("C:\\Users\\alice\\Documents");
    h.start();
    EXPECT_EQ("D:\\Zips", h.main().txtDefaultPath.text());
    // Start-up refreshes the counts twice. A change that adds or drops a refresh shows up here,
    // even though the fields would read the same.
    EXPECT_EQ(2, h.measurements("D:\\Zips"));
    EXPECT_EQ(2, h.measurements("C:\\Users\\Alice\\Documents"));
}

TEST(StartUp, WithoutTheUsersNameTheUserPanelStaysEmpty) {
    struct Row {
        const char* name;
        bool fails;
        std::string login;
    };
    // The rows lie on both sides of the limit. The buffer holds 100 characters with the closing
    // NUL, so 99 fit (99 + 1 = 100) and 100 do not.
    const Row rows[] = {{"the lookup fails", true, "alice"},
                        {"the name does not fit the buffer", false, std::string(100, 'n')},
                        {"the name just fits", false, std::string(99, 'n')}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        h.installTools(true, true);
        h.facts().userNameFails = row.fails;
        h.facts().userName = row.login;
        h.start();
        const bool fits = !row.fails && row.login.size() < 100;
        EXPECT_EQ(fits ? row.login : "", h.main().txtUsers.text());
        EXPECT_EQ(fits, !h.main().txtSpecificUserFiles.text().empty());
        // "0" means that a path was there and nothing was counted; an empty field means that there
        // was no path to count in.
        EXPECT_EQ(fits ? "0" : "", h.main().txtFileCountUser.text());
    }
}

// A pick left in SelectedUserName before start-up keeps the login out of the user field. The
// picked name is not shown either, and the variable is cleared, so it cannot affect a later reset.
TEST(StartUp, APendingPickKeepsTheUserFieldEmptyAndIsThenForgotten) {
    Harness h;
    h.installTools(true, true);
    h.program().variables.SelectedUserName = "bob";
    h.start();
    EXPECT_EQ("", h.main().txtUsers.text());
    EXPECT_EQ("", h.program().variables.SelectedUserName);
}

TEST(StartUp, CentresTheWindowAndLeavesTheFocusWhereTheQueuedTabsTakeIt) {
    Harness h;
    h.installTools(true, true);
    h.ui().setScreenSize(1280 * 15, 1024 * 15);
    h.start();
    corvane::MainWindow& w = h.main();
    // Half of the space left over: on a screen 19200 wide, a window 9000 wide would start at
    // (19200 - 9000) / 2 = 5100.
    EXPECT_DOUBLE_EQ((1280 * 15 - w.outerWidth()) / 2.0, w.left());
    EXPECT_DOUBLE_EQ((1024 * 15 - w.outerHeight()) / 2.0, w.top());
    // One Tab from the month and two from the year, from btnBackupUser on.
    ASSERT_NE(nullptr, w.focus());
    EXPECT_EQ("TxtSrc", w.focus()->name());
}

// The letter is looked up on each call, so it follows the change from C to D within one Harness. A
// failed lookup gives an empty text, not a fallback to C.
TEST(SystemDrive, IsTheFirstLetterOfTheWindowsFolder) {
    Harness h;
    EXPECT_EQ("C", corvane::GetSystemDriveLetter(h.system()));
    h.mapDrive('D');
    ASSERT_TRUE(h.system().prefix().setSystemDrive('D'));
    EXPECT_EQ("D", corvane::GetSystemDriveLetter(h.system()));
    h.facts().windowsDirectoryFails = true;
    EXPECT_EQ("", corvane::GetSystemDriveLetter(h.system()));
}

// The empty drive letter runs through every path built from it. Only one message is expected: the
// settings file cannot be created, and ReadTextFile then says nothing more about a file that does
// not exist.
TEST(SystemDrive, AFailedLookupLeavesPathsStartingWithAColon) {
    Harness h;
    h.installTools(true, true);
    h.facts().windowsDirectoryFails = true;
    // The message's lines are joined by CR LF, and the empty line in the middle is the empty
    // string that MakeSureTextFileExists passes as its third line.
    h.expectMessageText("The settings file :\\Program Files\\Corvane\\DefaultDestinationPath.txt "
                        "could not be created.\r\n"
                        "The path :\\Program Files\\Corvane\\DefaultDestinationPath.txt names no "
                        "drive that exists\r\n"
                        "\r\nThe built-in default destination is used.");
    h.start();
    EXPECT_TRUE(h.services().takeFailures().empty());
    EXPECT_EQ(":\\Backup Zips", h.main().txtDefaultPath.text());
    EXPECT_EQ(":\\Users\\Alice\\Documents\\*.*", h.main().txtSpecificUserFiles.text());
    // The path names no folder that exists, yet the count is 0 and not empty, because the field
    // did hold a path.
    EXPECT_EQ("0", h.main().txtFileCountUser.text());
}

TEST(NetworkUserName, TrimsTheNameAtItsNul) {
    Harness h;
    h.facts().userName = "alice";
    EXPECT_EQ("alice", corvane::GetNetworkUserName(h.system()));
    // The name is still set from above, so the empty result comes from the failure alone.
    h.facts().userNameFails = true;
    EXPECT_EQ("", corvane::GetNetworkUserName(h.system()));
}

} // namespace
