// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

// Started on 20 May 2024 for guest, with destination D:\Backup Zips stored.
class LifecycleTest : public testing::Test {
protected:
    Harness h;
    // The tools, drive, date, user and stored destination are all set before start(), because
    // start-up reads them.
    LifecycleTest() {
        h.installTools(true, true);
        h.mapDrive('D');
        h.setToday(2024, 5, 20);
        h.facts().userName = "guest";
        h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt",
                    "D:\\Backup Zips\r\n");
        h.makeFolder("D:\\Backup Zips");
        h.start();
    }
    // Asks the harness on each call instead of keeping a reference, so that checks after a reset
    // look at the window loaded then.
    corvane::MainWindow& w() { return h.main(); }
    // What a user changes on the form before a reset or a pick: the
    // destination, a source and a label, versioning off and another year. The
    // measurements are counted from here.
    void changeTheForm(const std::string& destination, int year) {
        h.type("txtDefaultPath", destination);
        h.type("TxtSrc", "D:\\");
        h.type("txtSpecificBackupFileName", "Label");
        h.click("optNo");
        // The year is a place in the list, which runs from two years before the current one to two
        // years after it. In 2024, 0 is 2022 and 4 is 2026, so both callers move away from the
        // current year at place 2.
        h.pick("cmbFileNameYear", year);
        // Comes last, so that measurements caused by the typing and clicking above are not
        // counted.
        h.resetCounts();
    }
};

// The form is changed in every field the checks look at, so that a value left over from before the
// reset would show. The typed destination was never saved with the Default button, which is why
// the stored D:\Backup Zips returns.
TEST_F(LifecycleTest, ResetClosesTheOtherWindowsAndStartsAfresh) {
    h.ui().show("frmHelp");
    h.ui().show("frmEULA");
    h.ui().show("frmCorvane");
    changeTheForm("D:\\Typed", 0);
    h.click("btnReset");
    EXPECT_FALSE(h.ui().isLoaded("frmHelp"));
    EXPECT_FALSE(h.ui().isLoaded("frmEULA"));
    corvane::MainWindow& fresh = w();
    EXPECT_EQ("D:\\Backup Zips", fresh.txtDefaultPath.text()) << "the typed destination is gone";
    EXPECT_EQ("", fresh.TxtSrc.text());
    EXPECT_EQ("", fresh.txtSpecificBackupFileName.text());
    EXPECT_EQ("", fresh.txtFileCountSpecific.text());
    EXPECT_EQ("guest", fresh.txtUsers.text());
    EXPECT_TRUE(fresh.optYes.selected());
    EXPECT_TRUE(fresh.cmbFileNameMonth.visible());
    EXPECT_EQ("05", fresh.cmbFileNameMonth.text());
    EXPECT_EQ("2024", fresh.cmbFileNameYear.text());
    EXPECT_EQ("D:\\Backup Zips\\guest-202405.zip", fresh.txtSpecificUserFileName.text());
    // The same two measurements as at start-up, counted since changeTheForm set the counters back.
    EXPECT_EQ(2, h.measurements("D:\\Backup Zips"));
    EXPECT_TRUE(fresh.visible());
    EXPECT_EQ("TxtSrc", fresh.focus()->name());
}

TEST_F(LifecycleTest, ResetShowsTheToolMessagesAgain) {
    // The fixture has already started with both tools present, so the message can only come from
    // the check that the reset makes.
    testing_support::removeHostFile(h.hostPath("C:\\Program Files\\WinZip\\winzip32.exe"));
    h.expectMessageText(testing_support::winZipMissingText());
    h.click("btnReset");
    EXPECT_TRUE(h.services().takeFailures().empty());
    EXPECT_FALSE(w().chkWinZip.ticked());
}

// DriveExists belongs to the Program object, which outlives a reset of the main window.
TEST_F(LifecycleTest, ResetKeepsTheProgramsVariables) {
    h.program().variables.DriveExists = true;
    h.click("btnReset");
    EXPECT_TRUE(h.program().variables.DriveExists);
}

// SelectedUserName carries the pick into Reset2, which moves it to txtUsers and clears it. Unlike
// btnReset, Reset2 leaves the source, the label and the typed destination as they are; only the
// user, versioning and the date go back.
TEST_F(LifecycleTest, APickAppliesTheNameAndTurnsVersioningBackOn) {
    changeTheForm("D:\\Other", 4);
    h.program().variables.SelectedUserName = "Jsmith";
    w().Reset2();
    EXPECT_EQ("Jsmith", w().txtUsers.text());
    EXPECT_TRUE(w().optYes.selected());
    EXPECT_TRUE(w().frmMonth.visible());
    EXPECT_TRUE(w().cmbFileNameMonth.visible());
    EXPECT_EQ("05", w().cmbFileNameMonth.text());
    EXPECT_EQ("2024", w().cmbFileNameYear.text()) << "the year is back on the current one";
    // Destination, user, then year and month: 2024 and "05" give 202405.
    EXPECT_EQ("D:\\Other\\Jsmith-202405.zip", w().txtSpecificUserFileName.text());
    EXPECT_EQ("C:\\Users\\Jsmith\\Documents\\*.*", w().txtSpecificUserFiles.text());
    EXPECT_EQ("D:\\", w().TxtSrc.text());
    EXPECT_EQ("Label", w().txtSpecificBackupFileName.text());
    EXPECT_EQ("D:\\Other", w().txtDefaultPath.text());
    EXPECT_EQ("", h.program().variables.SelectedUserName);
    // optYes_Click and the refresh of Reset2 each measure once.
    EXPECT_EQ(2, h.measurements("D:\\Other"));
}

// With neither a pick nor a user the ZIP name is still built, its user part empty, so it starts
// with the hyphen. The path of the user's documents stays empty instead of pointing to a folder
// without a name.
TEST_F(LifecycleTest, APickOfNobodyKeepsTheUserAndWritesTheNameAnyway) {
    h.type("txtUsers", "");
    w().Reset2();
    EXPECT_EQ("", w().txtUsers.text());
    EXPECT_EQ("D:\\Backup Zips\\-202405.zip", w().txtSpecificUserFileName.text());
    EXPECT_EQ("", w().txtSpecificUserFiles.text());
}

// Help is opened first to show that Quit closes other windows too, not just its own.
TEST_F(LifecycleTest, QuitClosesEveryWindowAndEndsTheProgram) {
    h.ui().show("frmHelp");
    h.click("btnQuit");
    EXPECT_TRUE(h.ui().loadedForms().empty());
    EXPECT_TRUE(h.ui().ended());
}

// The program ends with its last window: closing the main one while Help is open does not end it,
// and closing Help then does.
TEST_F(LifecycleTest, TheCloseBoxClosesOnlyTheMainWindow) {
    h.ui().show("frmHelp");
    h.closeBox("frmCorvane");
    EXPECT_FALSE(h.ui().isLoaded("frmCorvane"));
    EXPECT_FALSE(h.ui().ended());
    h.closeBox("frmHelp");
    EXPECT_TRUE(h.ui().ended());
}

TEST_F(LifecycleTest, EnterInATextBoxRunsTheUserBackup) {
    // Only the add-on is removed, and only after start-up, so the one expected message shows that
    // Enter reached the backup button and its tool check.
    testing_support::removeHostFile(h.hostPath("C:\\Program Files\\WinZip\\wzzip.exe"));
    h.type("txtSpecificBackupFileName", "x");
    h.expectMessageText(testing_support::addOnMissingText());
    h.key(toolkit::Input::Kind::Enter);
    EXPECT_TRUE(h.services().takeFailures().empty()) << "the ZIP click ran its tool check";
    EXPECT_FALSE(w().chkAddon.ticked());
}

} // namespace
