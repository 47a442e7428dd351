// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/harness.h"
#include "toolkit/controls.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

using namespace std::string_literals;

// The program started with the real tools, a source folder D:\Data and the
// destination D:\Zips, on 15 August 2011.
struct Started {
    Harness h;
    Started() {
        h.installTools(true, true);
        h.mapDrive('D');
        // August 2011 is where the 201108 in the archive names expected below comes from.
        h.setToday(2011, 8, 15);
        h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips");
        h.makeFolder("D:\\Zips");
        h.writeFile("D:\\Data\\a.txt", "a");
        h.facts().userName = "john";
        // Comes last, so that the program finds its tools, drive, date, folders and user name in
        // place when it starts.
        h.start();
    }
};

TEST(ZipJobRefusal, AControlCharacterInAPathOrNameStartsNothingAndIsShown) {
    struct Row {
        const char* name;
        const char* control;
        // A std::string, since a const char* would end at the NUL that two rows carry.
        std::string typed;
        const char* button;
        std::string shown;
    };
    // Each control byte is shown as its hex code in brackets, so CR LF gives [0x0D][0x0A]. The s
    // suffix keeps the NUL, and the label's literal is split after \0 because \02011 would be read
    // as the octal escape \020 followed by 11.
    const Row rows[] = {
        {"NUL in the label", "txtSpecificBackupFileName",
         "Tax\0"s
         "2011",
         "btnSpecificBackup", "D:\\Zips\\Tax[0x00]2011-201108.zip"},
        {"TAB in the label", "txtSpecificBackupFileName", "tax\t", "btnSpecificBackup",
         "D:\\Zips\\Tax[0x09]-201108.zip"},
        {"CR LF in the source", "TxtSrc", "D:\\Data\r\nC:\\Windows", "btnSpecificBackup",
         "D:\\Data[0x0D][0x0A]C:\\Windows\\"},
        {"0x1F in the source", "TxtSrc", "D:\\Da\x1Fta", "btnSpecificBackup", "D:\\Da[0x1F]ta\\"},
        {"NUL in the destination", "txtDefaultPath",
         "D:\\Zips\0"s
         "\\x",
         "btnSpecificBackup", "D:\\Zips[0x00]\\x\\Data-201108.zip"},
        {"0x1F in the user's name", "txtUsers", "john\x1F", "btnBackupUser",
         "D:\\Zips\\John[0x1F]-201108.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Started s;
        s.h.type("TxtSrc", "D:\\Data");
        s.h.type("txtSpecificBackupFileName", "data");
        // Typed after the valid values, so that the row's control character is the one thing wrong
        // with the job.
        s.h.type(row.control, row.typed);
        s.h.resetCounts();
        s.h.expectMessage(
            {"The backup cannot start: a path or name may not hold a control character.", "",
             row.shown});
        s.h.click(row.button);
        for (const std::string& failure : s.h.services().takeFailures())
            ADD_FAILURE() << failure;
        EXPECT_TRUE(s.h.commandLines().empty()) << "the tool must not start";
    }
}

// A tool that says its progress one line at a time, each only once the window
// showed the one before (the test leaves a file per state it saw), then ends.
testing_support::StandIn steppedTool(const std::string& acks) {
    testing_support::StandIn tool;
    const char* lines[] = {"storing 2 files, 300 bytes", "stored: a.txt (100 bytes)",
                           "stored: b (x).txt (200 bytes)"};
    int step = 0;
    // Line n is followed by a wait for the file seen n: the tool says its second line only after
    // seen1 exists, and ends only after seen3 does.
    for (const char* line : lines)
        tool.say(line).waitFor(acks + "/seen" + std::to_string(++step));
    return tool;
}

TEST(ZipJobProgress, AWindowShowsTheToolsProgressUnderTheHourglassAndGoesWithIt) {
    Started s;
    s.h.installAddOn(steppedTool(s.h.root()), "stepped-tool");
    s.h.type("TxtSrc", "D:\\Data");
    s.h.type("txtSpecificBackupFileName", "data");

    struct State {
        std::string zipFile, files, bytes;
        int bar;
        bool operator==(const State&) const = default;
    };
    std::vector<State> states;
    // Both flags are joined with && at each paint, so one bad moment stays recorded to the end.
    bool alwaysUnderTheHourglass = true;
    bool mainStaysActive = true;
    // The progress window is gone once click() returns, so its state has to be read here, while it
    // is being painted.
    s.h.services().whilePainting = [&] {
        toolkit::Form* window = s.h.form("frmProgress");
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(window->visible());
        alwaysUnderTheHourglass =
            alwaysUnderTheHourglass && s.h.ui().mousePointer() == toolkit::MousePointer::Hourglass;
        mainStaysActive = mainStaysActive && s.h.ui().activeForm() == s.h.form("frmCorvane");
        const State now{window->get<toolkit::Label>("lblZipFile").caption(),
                        window->get<toolkit::Label>("lblFiles").caption(),
                        window->get<toolkit::Label>("lblBytes").caption(),
                        window->get<toolkit::ProgressBar>("pbrProgress").value()};
        if (!states.empty() && states.back() == now)
            return;
        states.push_back(now);
        // stoi reads the leading number, so "0 of 2 files" writes seen1 and "2 of 2 files" writes
        // seen3, which lets the tool end. The text about looking for files writes nothing.
        if (now.files.ends_with(" of 2 files")) // the tool goes on past the line seen
            testing_support::writeHostFile(
                s.h.root() + "/seen" + std::to_string(std::stoi(now.files) + 1), "");
    };
    s.h.click("btnSpecificBackup");
    // The callback refers to locals of this test and must not outlive them.
    s.h.services().whilePainting = nullptr;

    for (const std::string& failure : s.h.services().takeFailures())
        ADD_FAILURE() << failure << " (the tool ends with 0 when each state was seen)";
    const std::string zip = "Backing up to D:\\Zips\\Data-201108.zip";
    // The bar counts in thousandths of the bytes, rounded down: 100 of 300 gives 333, and 300 of
    // 300 gives 1000.
    std::vector<State> expected = {{zip, "0 of 2 files", "0 of 300 bytes", 0},
                                   {zip, "1 of 2 files", "100 of 300 bytes", 333},
                                   {zip, "2 of 2 files", "300 of 300 bytes", 1000}};
    // A paint may or may not fall before the tool's first line is read, so this opening state is
    // expected only if it was seen.
    if (!states.empty() && states.front().files == "Looking for files to store")
        expected.insert(expected.begin(), {zip, "Looking for files to store", "", 0});
    EXPECT_EQ(expected.size(), states.size());
    // The shorter length bounds the loop, so a missing state is reported above and not read past
    // the end.
    for (size_t i = 0; i < std::min(expected.size(), states.size()); ++i) {
        EXPECT_EQ(expected[i].files, states[i].files);
        EXPECT_EQ(expected[i].bytes, states[i].bytes);
        EXPECT_EQ(expected[i].bar, states[i].bar);
        EXPECT_EQ(expected[i].zipFile, states[i].zipFile);
    }
    EXPECT_TRUE(alwaysUnderTheHourglass);
    EXPECT_TRUE(mainStaysActive) << "the window that only tells takes no input";
    EXPECT_EQ(nullptr, s.h.form("frmProgress")) << "it goes when the tool ends";
    EXPECT_EQ(toolkit::MousePointer::Default, s.h.ui().mousePointer());
}

// The tool's window took the focus when it started; whichever way the tool
// ends, the main window takes it back, once the progress window and the
// hourglass are gone and before any message about the job.
TEST(ZipJobFocus, TheMainWindowTakesTheFocusBackAfterEveryEndOfTheTool) {
    const struct {
        const char* name;
        int exitCode;
        const char* errors;
    } ends[] = {{"done", 0, ""},
                {"done with warnings", 1, "corvane-zip: warning: skipped D:\\Data\\a.txt: busy\n"},
                {"failed", 3, "corvane-zip: disk full\n"}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        Started s;
        testing_support::StandIn tool;
        if (*end.errors != '\0')
            tool.complain(end.errors);
        s.h.installAddOn(tool.exit(end.exitCode), "ending");
        s.h.type("TxtSrc", "D:\\Data");
        s.h.type("txtSpecificBackupFileName", "data");
        std::vector<std::string> takenBack;
        // Judged at the moment the focus returns, since the window and the hourglass would be gone
        // by the end of click() in either order.
        s.h.services().whenFocusTakenBack = [&](const toolkit::Form& form) {
            const bool quiet = s.h.form("frmProgress") == nullptr &&
                               s.h.ui().mousePointer() == toolkit::MousePointer::Default &&
                               s.h.services().shown().empty();
            // Timing goes into the recorded name, so the one comparison below catches a focus
            // taken too early, twice or not at all.
            takenBack.push_back(form.name() + (quiet ? "" : " (too early)"));
        };
        s.h.click("btnSpecificBackup");
        EXPECT_EQ(std::vector<std::string>{"frmCorvane"}, takenBack);
        // Exit code 0 ends without a message; 1 and 3 each bring exactly one.
        EXPECT_EQ(end.exitCode == 0 ? 0u : 1u, s.h.services().shown().size())
            << "a job that did not simply succeed says so after";
    }
}

} // namespace
