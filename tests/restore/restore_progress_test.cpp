// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// A long restore shows its progress in the window a backup shows its own in,
// fed by the lines the tool writes, under the hourglass, and the window goes
// with the tool.
#include "support/harness.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/tool_stand_in.h"
#include "toolkit/controls.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

// A tool that restores two files, saying so a line at a time, each only once
// the window showed the one before (the test leaves a file per state it saw).
testing_support::StandIn steppedRestore(const std::string& acks) {
    testing_support::StandIn tool;
    const char* lines[] = {"storing 2 files, 300 bytes", "stored: Summer/a.jpg (100 bytes)",
                           "stored: Summer/b (x).jpg (200 bytes)"};
    int step = 0;
    for (const char* line : lines)
        tool.say(line).waitFor(acks + "/seen" + std::to_string(++step));
    tool.say("restored 2 files");
    return tool;
}

TEST(RestoreProgress, TheProgressWindowShowsTheToolsLinesAndGoesWithIt) {
    Harness h;
    h.installTools(true, true);
    h.mapDrive('D');
    h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips");
    h.writeFile("D:\\Photos\\Summer\\a.jpg", "a");
    h.makeFolder("D:\\Zips");
    testing_support::setEnvironment("CORVANE_PREFIX", h.system().prefix().root());
    std::string errors;
    const int code = testing_support::runCommand(
        {CORVANE_ZIP_TOOL, "-u", "-p", "-r", "D:\\Zips\\Photos-2026.zip", "D:\\Photos\\*.*"},
        &errors);
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    ASSERT_EQ(code, 0) << errors;

    h.start("frmRestore");
    h.pick("lstBackups", 1, "frmRestore");
    h.pick("lstContents", 0, "frmRestore");
    h.click("optFolder", "frmRestore");
    h.services().expectFolderDialog(h.hostPath("D:\\Out"));
    h.installAddOn(steppedRestore(h.root()), "stepped-restore");

    struct State {
        std::string heading, files, bytes;
        int bar;
        bool operator==(const State&) const = default;
    };
    std::vector<State> states;
    bool alwaysUnderTheHourglass = true;
    h.services().whilePainting = [&] {
        toolkit::Form* window = h.form("frmProgress");
        if (window == nullptr)
            return; // before the tool starts, and the message after it
        alwaysUnderTheHourglass =
            alwaysUnderTheHourglass && h.ui().mousePointer() == toolkit::MousePointer::Hourglass;
        const State now{window->get<toolkit::Label>("lblZipFile").caption(),
                        window->get<toolkit::Label>("lblFiles").caption(),
                        window->get<toolkit::Label>("lblBytes").caption(),
                        window->get<toolkit::ProgressBar>("pbrProgress").value()};
        if (!states.empty() && states.back() == now)
            return;
        states.push_back(now);
        if (now.files.ends_with(" of 2 files")) // the tool goes on past the line seen
            testing_support::writeHostFile(
                h.root() + "/seen" + std::to_string(std::stoi(now.files) + 1), "");
    };
    h.expectMessage({"2 files restored to D:\\Out."});
    h.click("btnRestore", "frmRestore");
    h.services().whilePainting = nullptr;
    for (const std::string& failure : h.services().takeFailures())
        ADD_FAILURE() << failure << " (the tool ends with 0 when each state was seen)";

    const std::string heading = "Restoring Summer from Photos-2026.zip to D:\\Out";
    std::vector<State> expected = {{heading, "Reading the backup", "", 0},
                                   {heading, "0 of 2 files", "0 of 300 bytes", 0},
                                   {heading, "1 of 2 files", "100 of 300 bytes", 333},
                                   {heading, "2 of 2 files", "300 of 300 bytes", 1000}};
    EXPECT_EQ(expected, states);
    EXPECT_TRUE(alwaysUnderTheHourglass);
    EXPECT_EQ(nullptr, h.form("frmProgress")) << "it goes when the tool ends";
}

} // namespace
