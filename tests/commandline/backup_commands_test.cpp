// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// `corvane --backup-user` and `--backup-folder`, run as real processes against
// the same worlds as the window's jobs: each world is built twice, once for the
// ZIP button clicked in the model and once for the command, and both must show
// the same texts, reach the same archive, and the command end with its own code.
#include "commandline/run_history.h"
#include "history/history_file.h"
#include "platform/command_line.h"
#include "support/harness.h"
#include "support/host_path.h"
#include "support/local_date.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using testing_support::Harness;
using testing_support::localToday;
using testing_support::localYearMonth;
using testing_support::StandIn;

const std::string settingsFile = "C:\\Program Files\\Corvane\\DefaultDestinationPath.txt";

// What the command printed, with the line ends the box texts have.
std::string asBoxes(const std::string& printed) {
    std::string text;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] == '\r')
            continue;
        text += printed[i] == '\n' ? std::string("\r\n") : std::string(1, printed[i]);
    }
    return text;
}

// The boxes the button showed, as the command prints them: each text on its own
// lines, and the unanswered question's hint after it.
std::string printedBoxes(const Harness& button, bool declinedQuestion) {
    std::string text;
    for (const toolkit::MessageBoxRequest& box : const_cast<Harness&>(button).services().shown()) {
        text += box.text + "\r\n";
        if (box.buttons == toolkit::MessageBoxButtons::YesNo && declinedQuestion)
            text += "(No: --create-folders answers Yes.)\r\n";
    }
    return text;
}

using World = std::function<void(Harness&)>;

// A source D:\Data with two files, Bob's Documents, the destination D:\Zips
// there already; no zip tool.
void worldWithoutTool(Harness& h) {
    h.mapDrive('D');
    h.writeFile(settingsFile, "D:\\Zips");
    h.makeFolder("D:\\Zips");
    h.writeFile("D:\\Data\\a.txt", "a");
    h.writeFile("D:\\Data\\sub\\b.txt", "bb");
    h.makeFolder("C:\\Users\\Bob\\Documents");
    h.writeFile("C:\\Users\\Bob\\Documents\\letter.txt", "dear");
}

// The same with the real zip tool.
void ordinaryWorld(Harness& h) {
    h.installTools(true, true);
    worldWithoutTool(h);
}

struct Case {
    const char* name;
    World world;
    std::vector<std::string> arguments;
    int exitCode;
    // The button's answer to the destination question, as the switch gives it.
    bool createFolders;
};

struct Ran {
    int exitCode = -1;
    std::string errors;
};

// The session bus a test started for its runs; none: the runs get a bus that
// is not there, so that no test ever shows the desktop a notification.
std::string testSessionBus;

Ran runCorvane(const Harness& h, const std::vector<std::string>& arguments) {
    const char* userBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = userBus == nullptr ? "" : userBus;
    testing_support::setEnvironment(
        "DBUS_SESSION_BUS_ADDRESS",
        testSessionBus.empty() ? "unix:path=" + h.root() + "/no-session-bus" : testSessionBus);
    testing_support::setEnvironment("CORVANE_PREFIX", h.root() + "/prefix");
    // The runs' history in the world's own folder, not the user's.
    testing_support::setEnvironment("XDG_STATE_HOME", h.root() + "/state");
    // A job needs no display: a scheduler gives it none.
    testing_support::unsetEnvironment("DISPLAY");
    testing_support::unsetEnvironment("WAYLAND_DISPLAY");
    testing_support::unsetEnvironment("QT_QPA_PLATFORM");
    std::vector<std::string> command{CORVANE_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Ran ran;
    ran.exitCode = testing_support::runCommand(command, &ran.errors);
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    testing_support::unsetEnvironment("XDG_STATE_HOME");
    if (userBus == nullptr)
        testing_support::unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    else
        testing_support::setEnvironment("DBUS_SESSION_BUS_ADDRESS", savedBus);
    return ran;
}

// The button's run of the same job in the model, clicked as a user would.
void clickButton(Harness& h, const Case& c) {
    const platform::Date date = localToday();
    h.setToday(date.year, date.month, date.day);
    h.start();
    if (c.arguments[0] == "--backup-user") {
        h.type("txtUsers", c.arguments[1]);
        h.click("btnBackupUser");
        return;
    }
    h.type("TxtSrc", c.arguments[1]);
    const auto label = std::find(c.arguments.begin(), c.arguments.end(), "--label");
    h.type("txtSpecificBackupFileName", label == c.arguments.end() ? "" : *(label + 1));
    h.click("btnSpecificBackup");
}

StandIn toolEndingWith(int code) {
    return StandIn().complain("corvane-zip: warning: skipped D:\\Data\\a.txt: busy").exit(code);
}

std::vector<Case> cases() {
    const auto withDestination = [](const std::string& destination) {
        return [destination](Harness& h) {
            ordinaryWorld(h);
            h.writeFile(settingsFile, destination);
        };
    };
    const auto withTool = [](int code) {
        return [code](Harness& h) {
            ordinaryWorld(h);
            h.installAddOn(toolEndingWith(code), "tool");
        };
    };
    return {
        {"folder done",
         ordinaryWorld,
         {"--backup-folder", "D:\\Data", "--label", "data"},
         0,
         false},
        {"user done", ordinaryWorld, {"--backup-user", "bob"}, 0, false},
        {"tool's warnings",
         withTool(1),
         {"--backup-folder", "D:\\Data", "--label", "data"},
         1,
         false},
        {"no tool",
         [](Harness& h) {
             worldWithoutTool(h);
             // Where the tool's folder would be, a file: nothing can put it back.
             h.writeFile("C:\\Program Files\\WinZip", "");
         },
         {"--backup-user", "bob"},
         3,
         false},
        {"no label", ordinaryWorld, {"--backup-folder", "D:\\Data"}, 4, false},
        {"quote in label",
         ordinaryWorld,
         {"--backup-folder", "D:\\Data", "--label", "a\"b"},
         5,
         false},
        {"no drive", withDestination("Q:\\Zips"), {"--backup-user", "bob"}, 6, false},
        {"folder question", withDestination("D:\\New\\Zips"), {"--backup-user", "bob"}, 7, false},
        {"folder made",
         withDestination("D:\\New\\Zips"),
         {"--backup-user", "bob", "--create-folders"},
         0,
         true},
        {"folder not made",
         [](Harness& h) {
             ordinaryWorld(h);
             h.writeFile(settingsFile, "D:\\Blocked\\Zips");
             h.writeFile("D:\\Blocked", "a file, not a folder");
         },
         {"--backup-user", "bob", "--create-folders"},
         8,
         true},
        {"tool will not start",
         [](Harness& h) {
             ordinaryWorld(h);
             h.setTools(true, false);
             h.writeFile("C:\\Program Files\\WinZip\\wzzip.exe", "no program");
         },
         {"--backup-user", "bob"},
         9,
         false},
        {"tool failed", withTool(3), {"--backup-folder", "D:\\Data", "--label", "data"}, 10, false},
    };
}

TEST(BackupCommands, EachWorldShowsWhatTheButtonShowsAndEndsWithItsOwnCode) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Harness button;
        c.world(button);
        if (c.exitCode == 7 || c.createFolders)
            button.services().expectMessage(
                {corvane::joinLines(
                     {"The default folder, " + button.readFile(settingsFile) + " , doesn't exist.",
                      "Would you like it created?"}),
                 "Corvane Desktop", toolkit::MessageBoxButtons::YesNo,
                 toolkit::MessageBoxAnswer::Yes},
                c.createFolders ? toolkit::MessageBoxAnswer::Yes : toolkit::MessageBoxAnswer::No);
        clickButton(button, c);

        Harness command;
        c.world(command);
        const std::string settings = command.readFile(settingsFile);
        const Ran ran = runCorvane(command, c.arguments);
        EXPECT_EQ(ran.exitCode, c.exitCode);
        EXPECT_EQ(asBoxes(ran.errors), printedBoxes(button, c.exitCode == 7));
        // The window's own state stays as it was: the default destination above all.
        EXPECT_EQ(command.readFile(settingsFile), settings);
    }
}

TEST(BackupCommands, TheArchiveIsTheButtonsOwn) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--backup-folder", "D:\\Data", "--label", "data"},
          std::vector<std::string>{"--backup-user", "bob"}}) {
        Harness command;
        ordinaryWorld(command);
        ASSERT_EQ(runCorvane(command, arguments).exitCode, 0);
        const std::string zip = arguments[0] == "--backup-user"
                                    ? "D:\\Zips\\Bob-" + localYearMonth() + ".zip"
                                    : "D:\\Zips\\Data-" + localYearMonth() + ".zip";
        EXPECT_TRUE(command.exists(zip)) << zip;
        // A second run updates the same archive, as the button's second click does.
        EXPECT_EQ(runCorvane(command, arguments).exitCode, 0);
    }
}

TEST(BackupCommands, RefusedCommandLinesSayWhyAndChangeNothing) {
    const std::vector<std::vector<std::string>> refused = {
        {"--backup-folder"},
        {"--backup-user", "bob", "--backup-folder", "D:\\Data"},
        {"--label", "x"},
        {"--backup-user", "bob", "--label", "x"},
        {"--backup-user", "bob", "--bogus"},
        {"--schedule", "hourly", "--backup-user", "bob"},
        {"--schedule", "monthly"},
        {"--create-folders"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        Harness command;
        ordinaryWorld(command);
        const Ran ran = runCorvane(command, arguments);
        EXPECT_EQ(ran.exitCode, 2) << arguments[0];
        EXPECT_NE(ran.errors.find("corvane --help"), std::string::npos) << ran.errors;
        EXPECT_FALSE(command.exists("D:\\Zips\\Bob-" + localYearMonth() + ".zip"));
    }
}

// Without a display a window's start aborts, and with one it opens: the help,
// the version and a switch no one reads must end before either.
TEST(BackupCommands, TheHelpTheVersionAndUnknownSwitchesOpenNoWindow) {
    struct Answer {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said; // on standard error, or on standard output for exit code 0
    };
    const std::vector<Answer> answers = {
        {{"-h"}, 0, "corvane --backup-user <login>"},
        {{"--help"}, 0, "Exit codes:"},
        {{"--version"}, 0, "Corvane 0."},
        {{"--bogus"}, 2, "Unknown argument: --bogus"},
        {{"-x"}, 2, "Unknown argument: -x"},
        {{"Documents"}, 2, "Unknown argument: Documents"},
        // A switch of the window's beside one no one reads.
        {{"--picture", "p.png", "--verbose"}, 2, "Unknown argument: --picture"},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.arguments[0]);
        Harness command;
        ordinaryWorld(command);
        const std::string out = command.root() + "/out";
        std::string errors;
        int code = -1;
#ifdef _WIN32
        code = runCorvane(command, answer.arguments).exitCode;
#else
        // Standard output through a shell, into a file.
        std::vector<std::string> arguments{"sh", "-c", "\"$0\" \"$@\" > '" + out + "'",
                                           CORVANE_PROGRAM};
        arguments.insert(arguments.end(), answer.arguments.begin(), answer.arguments.end());
        testing_support::setEnvironment("CORVANE_PREFIX", command.root() + "/prefix");
        testing_support::setEnvironment("XDG_STATE_HOME", command.root() + "/state");
        testing_support::unsetEnvironment("DISPLAY");
        testing_support::unsetEnvironment("WAYLAND_DISPLAY");
        testing_support::unsetEnvironment("QT_QPA_PLATFORM");
        code = testing_support::runCommand(arguments, &errors);
        testing_support::unsetEnvironment("CORVANE_PREFIX");
        testing_support::unsetEnvironment("XDG_STATE_HOME");
        const std::string said = answer.exitCode == 0 ? testing_support::readHostFile(out) : errors;
        EXPECT_NE(said.find(answer.said), std::string::npos) << said;
        if (answer.exitCode != 0) {
            EXPECT_NE(errors.find("Usage:"), std::string::npos) << errors;
        }
#endif
        EXPECT_EQ(code, answer.exitCode);
    }
}

// The user backup of a login with no profile says so, and runs no tool.
TEST(BackupCommands, ALoginWithNoProfileIsNoUser) {
    Harness command;
    ordinaryWorld(command);
    const Ran ran = runCorvane(command, {"--backup-user", "nosuchuser"});
    EXPECT_EQ(ran.exitCode, 13);
    EXPECT_EQ(asBoxes(ran.errors),
              "There is no user nosuchuser on this computer: C:\\Users holds no profile of that "
              "name.\r\n");
    // Bob's profile is found whatever the letter case.
    EXPECT_EQ(runCorvane(command, {"--backup-user", "BOB"}).exitCode, 0);
}

#ifndef _WIN32
// A host path, as a Linux shell completes it, is the folder the window's Z:
// drive reaches there; the archive is named by the folder's own name.
TEST(BackupCommands, AHostPathIsTheFolderZReaches) {
    Harness command;
    ordinaryWorld(command);
    // Z: as every default prefix has it.
    ASSERT_EQ(::symlink("/", (command.root() + "/prefix/dosdevices/z:").c_str()), 0);
    // The drive's own folder, not the prefix's link to it.
    const std::string data =
        std::filesystem::canonical(testing_support::fsPath(command.hostPath("D:\\Data"))).string();
    for (const std::string tail : {"", "/"}) {
        SCOPED_TRACE(tail);
        const Ran ran = runCorvane(command, {"--backup-folder", data + tail, "--label", "data"});
        EXPECT_EQ(ran.exitCode, 0) << ran.errors;
        EXPECT_TRUE(command.exists("D:\\Zips\\Data-" + localYearMonth() + ".zip"));
    }
}
#endif

#ifndef _WIN32
// The history in the world's own state folder, where runCorvane has it kept.
struct Recorded {
    Harness& h;
    std::string history = h.root() + "/state/corvane/history.txt";

    explicit Recorded(Harness& world) : h(world) {}

    std::vector<std::string> lines() const {
        std::vector<std::string> found;
        std::istringstream text(testing_support::readHostFile(history));
        for (std::string line; std::getline(text, line);)
            found.push_back(line);
        return found;
    }
    // --status's exit code, and what it printed.
    int status(std::string* printed) const {
        const std::string out = h.root() + "/status";
        testing_support::setEnvironment("XDG_STATE_HOME", h.root() + "/state");
        const int code = testing_support::runCommand(
            {"sh", "-c", "\"$0\" --status > '" + out + "'", CORVANE_PROGRAM});
        testing_support::unsetEnvironment("XDG_STATE_HOME");
        *printed = testing_support::readHostFile(out);
        return code;
    }
};

// A tool that leaves a file out of the backup, but tests the archive sound.
void worldLeavingAFileOut(Harness& h) {
    ordinaryWorld(h);
    const std::string tool = h.root() + "/leaves-one-out";
    testing_support::writeHostFile(
        tool, "#!/bin/sh\n[ \"$1\" = -T ] && exit 0\n"
              "printf '%s\\n' 'corvane-zip: warning: skipped D:\\Data\\a.txt: busy' >&2\n"
              "exit 1\n");
    ASSERT_EQ(testing_support::runCommand({"chmod", "755", tool}), 0);
    h.installAddOn(tool);
}

// Each run, however it ends, adds one record: its job by what it backs up, the
// archive, the exit code and its words, and who started it.
TEST(BackupCommands, EachRunIsRecordedWithItsEnd) {
    struct Row {
        const char* name;
        World world;
        std::vector<std::string> arguments;
        const char* fields;
    };
    const std::vector<Row> rows = {
        {"done",
         ordinaryWorld,
         {"--backup-user", "bob", "--create-folders"},
         "\tjob=--backup-user bob\tby=command\tarchive=D:\\\\Zips\\\\Bob-"},
        {"tool failed",
         [](Harness& h) {
             ordinaryWorld(h);
             h.installAddOn(toolEndingWith(3), "tool");
         },
         {"--backup-folder", "D:\\Data", "--label", "data"},
         "\texit=10\toutcome=the zip tool failed: the archive is as it was\t"},
        {"what it stored",
         ordinaryWorld,
         {"--backup-user", "bob"},
         "\tstored=1\tstored-bytes=4\tleft-out=0\tsaid=\t"},
        {"files left out",
         worldLeavingAFileOut,
         {"--backup-folder", "D:\\Data", "--label", "data"},
         "\texit=1\toutcome=the backup is done, with the zip tool's warnings\tstored=0\t"
         "stored-bytes=0\tleft-out=1\tleft-out-names=D:\\\\Data\\\\a.txt: busy\t"},
        {"started by the Windows task's switch",
         ordinaryWorld,
         {"--scheduled", "--backup-user", "bob"},
         "\tjob=--backup-user bob\tby=scheduler\t"},
        {"no such user",
         ordinaryWorld,
         {"--backup-user", "nosuchuser"},
         "\texit=13\toutcome=there is no such user: nothing ran\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness command;
        row.world(command);
        const Recorded recorded(command);
        runCorvane(command, row.arguments);
        const std::vector<std::string> lines = recorded.lines();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_TRUE(lines[0].starts_with("when=20")) << lines[0];
        EXPECT_NE(lines[0].find(row.fields), std::string::npos) << lines[0];
    }
}

// A scheduled run tests the archive it wrote with the tool's -T and records
// what the test found; a person's run leaves the test to the person.
// The window's ZIP buttons are runs too: the window program has each one's
// end recorded, named as the command of the same job would be.
TEST(BackupCommands, AWindowsRunIsRecordedAsTheWindows) {
    struct Row {
        std::vector<std::string> arguments; // the command of the same job
        const char* fields;
    };
    const std::vector<Row> rows = {
        {{"--backup-user", "bob"},
         "\tjob=--backup-user bob\tby=window\tarchive=D:\\\\Zips\\\\Bob-"},
        {{"--backup-folder", "D:\\Data", "--label", "a\"b"},
         "\tjob=--backup-folder D:\\\\Data --label a\"b\tby=window\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments[0]);
        Harness window;
        ordinaryWorld(window);
        testing_support::setEnvironment("XDG_STATE_HOME", window.root() + "/state");
        window.program().jobEnded = [&window] { commandline::recordWindowRun(window.program()); };
        clickButton(window, Case{"", ordinaryWorld, row.arguments, 0, false});
        testing_support::unsetEnvironment("XDG_STATE_HOME");
        const std::vector<std::string> lines = Recorded(window).lines();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_NE(lines[0].find(row.fields), std::string::npos) << lines[0];
        // The command's exit code for the same end: done, or the quote refused.
        EXPECT_NE(lines[0].find(row.arguments.size() == 2 ? "\texit=0\t" : "\texit=5\t"),
                  std::string::npos)
            << lines[0];
    }
}

TEST(BackupCommands, AScheduledRunTestsItsArchiveAndRecordsTheResult) {
    struct Row {
        const char* name;
        World world;
        bool scheduled;
        int exitCode;
        const char* fields;
    };
    const std::vector<Row> rows = {
        {"scheduled", ordinaryWorld, true, 0, "\tby=scheduler\t"},
        {"scheduled, the tool finding damage",
         [](Harness& h) {
             ordinaryWorld(h);
             h.installAddOn(toolEndingWith(1), "tool");
         },
         true, 1, "\ttest=damaged\ttest-said=corvane-zip: warning: skipped D:\\\\Data"},
        {"a person's", ordinaryWorld, false, 0, "\tby=command\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness command;
        row.world(command);
        const Recorded recorded(command);
        if (row.scheduled)
            testing_support::setEnvironment("CORVANE_SCHEDULED", "1");
        const Ran ran = runCorvane(command, {"--backup-folder", "D:\\Data", "--label", "data"});
        testing_support::unsetEnvironment("CORVANE_SCHEDULED");
        EXPECT_EQ(ran.exitCode, row.exitCode);
        const bool sound = row.scheduled && row.exitCode == 0;
        // The run's record, and the notice of a damaged archive after it.
        const std::vector<std::string> lines = recorded.lines();
        ASSERT_EQ(lines.size(), row.scheduled && !sound ? 2U : 1U);
        EXPECT_NE(lines[0].find(row.fields), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("\ttest=sound") != std::string::npos, sound) << lines[0];
        EXPECT_EQ(lines[0].find("\ttest=") != std::string::npos, row.scheduled) << lines[0];
        EXPECT_EQ(ran.errors.find("found it damaged") != std::string::npos, row.scheduled && !sound)
            << ran.errors;
    }
}

// Whatever stands at the history's name, the backup runs and ends as it would.
TEST(BackupCommands, AHistoryThatCannotBeKeptNeverStopsABackup) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder at its name" : "garbage in it");
        Harness command;
        ordinaryWorld(command);
        const Recorded recorded(command);
        if (folder)
            testing_support::makeHostFolder(recorded.history);
        else
            testing_support::writeHostFile(recorded.history, std::string("\0\xff\x01junk\n", 7));
        const Ran ran = runCorvane(command, {"--backup-user", "bob"});
        EXPECT_EQ(ran.exitCode, 0);
        EXPECT_TRUE(command.exists("D:\\Zips\\Bob-" + localYearMonth() + ".zip"));
        EXPECT_EQ(ran.errors.find("could not add this run to its history") != std::string::npos,
                  folder)
            << ran.errors;
        if (!folder) {
            EXPECT_EQ(recorded.lines().size(), 1U);
        }
    }
}

TEST(BackupCommands, StatusSaysWhetherEveryJobIsGood) {
    Harness command;
    ordinaryWorld(command);
    const Recorded recorded(command);
    std::string printed;
    EXPECT_EQ(recorded.status(&printed), 0);
    EXPECT_EQ(printed, "Corvane has run and scheduled no job.\n");
    ASSERT_EQ(runCorvane(command, {"--backup-user", "bob"}).exitCode, 0);
    EXPECT_EQ(recorded.status(&printed), 0);
    EXPECT_NE(printed.find("--backup-user bob (not scheduled)\n  last run "), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("fresh and good"), std::string::npos) << printed;
    // The destination gone: the next run fails, and the job is no longer good.
    command.writeFile(settingsFile, "Q:\\Zips");
    ASSERT_EQ(runCorvane(command, {"--backup-user", "bob"}).exitCode, 6);
    EXPECT_EQ(recorded.status(&printed), 1);
    EXPECT_NE(printed.find("NOT GOOD: the last run failed: the destination's drive does not exist"),
              std::string::npos)
        << printed;
}
#endif

// The year and month n months before this one, as archive names carry them.
std::string monthsBack(int n) {
    const platform::Date today = localToday();
    const int months = today.year * 12 + today.month - 1 - n;
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d", months / 12, months % 12 + 1);
    return text;
}

// An empty archive whose comment is `comment`: all an archive needs to be one.
std::string emptyArchive(const std::string& comment) {
    std::string end = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    end += static_cast<char>(comment.size() & 0xFF);
    end += static_cast<char>(comment.size() >> 8);
    return end + comment;
}

const std::string mark = "Corvane: tool=corvane-zip";

// --keep takes away the job's own old monthly archives, and nothing else that
// lies beside them, however like them it is named or made.
TEST(BackupCommands, KeepRemovesOnlyTheJobsOwnOldArchives) {
    struct File {
        std::string name;
        std::string content;
        bool stays;
    };
    const std::vector<File> files = {
        {"Data-" + monthsBack(1) + ".zip", emptyArchive(mark), true},
        {"Data-" + monthsBack(2) + ".zip", emptyArchive(mark), true},
        {"Data-" + monthsBack(3) + ".zip", emptyArchive(mark), false},
        {"Data-" + monthsBack(30) + ".zip", emptyArchive(mark + "\nsource=D:\\Data"), false},
        // Another job's, and other tools' archives of this job's names.
        {"Other-" + monthsBack(5) + ".zip", emptyArchive(mark), true},
        {"Data-" + monthsBack(6) + ".zip", emptyArchive(""), true},
        {"Data-" + monthsBack(7) + ".zip", emptyArchive(mark + "per"), true},
        {"Data-" + monthsBack(8) + ".zip", "not an archive at all", true},
        // The user's files with names like the job's.
        {"Data-" + monthsBack(9) + ".zip.txt", emptyArchive(mark), true},
        {"Data-" + monthsBack(9) + " (1).zip", emptyArchive(mark), true},
        {"data-" + monthsBack(10) + ".zip", emptyArchive(mark), true},
        {"Data-2010.zip", emptyArchive(mark), true},
        {"Data-201013.zip", emptyArchive(mark), true},
        {"MyData-" + monthsBack(11) + ".zip", emptyArchive(mark), true},
    };
    Harness command;
    ordinaryWorld(command);
    for (const File& file : files)
        command.writeFile("D:\\Zips\\" + file.name, file.content);
    const Ran ran =
        runCorvane(command, {"--backup-folder", "D:\\Data", "--label", "data", "--keep", "2"});
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    for (const File& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(command.exists("D:\\Zips\\" + file.name), file.stays);
        if (file.stays) {
            EXPECT_EQ(command.readFile("D:\\Zips\\" + file.name), file.content);
        }
    }
    EXPECT_TRUE(command.exists("D:\\Zips\\Data-" + localYearMonth() + ".zip"));
#ifndef _WIN32
    // Each removal recorded after the run's own record.
    const std::vector<std::string> lines = Recorded(command).lines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_NE(lines[0].find("\ttest=sound"), std::string::npos) << lines[0];
    for (const int back : {3, 30}) {
        EXPECT_TRUE(std::any_of(lines.begin() + 1, lines.end(), [back](const std::string& line) {
            return line.find("\tkind=removed\t") != std::string::npos &&
                   line.find("Data-" + monthsBack(back) + ".zip") != std::string::npos;
        })) << back;
    }
#endif
}

// Never after a failed run, nor after a run whose archive the test found damaged.
TEST(BackupCommands, KeepRemovesNothingAfterABadRun) {
    for (const int code : {3, 1}) {
        SCOPED_TRACE(code);
        Harness command;
        ordinaryWorld(command);
        command.installAddOn(toolEndingWith(code), "tool");
        const std::string old = "D:\\Zips\\Data-" + monthsBack(12) + ".zip";
        command.writeFile(old, emptyArchive(mark));
        const Ran ran =
            runCorvane(command, {"--backup-folder", "D:\\Data", "--label", "data", "--keep", "1"});
        EXPECT_EQ(ran.exitCode, code == 3 ? 10 : 1);
        EXPECT_TRUE(command.exists(old));
    }
}

#ifndef _WIN32
// A link at an old archive's name is no archive of the job's: it stays, and
// what it leads to too.
TEST(BackupCommands, KeepLeavesALinkAndWhatItLeadsTo) {
    Harness command;
    ordinaryWorld(command);
    command.writeFile("D:\\Elsewhere.zip", emptyArchive(mark));
    const std::string link = command.hostPath("D:\\Zips") + "/Data-" + monthsBack(12) + ".zip";
    ASSERT_EQ(::symlink(command.hostPath("D:\\Elsewhere.zip").c_str(), link.c_str()), 0);
    ASSERT_EQ(runCorvane(command, {"--backup-folder", "D:\\Data", "--label", "data", "--keep", "1"})
                  .exitCode,
              0);
    struct stat info {};
    EXPECT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(command.exists("D:\\Elsewhere.zip"));
}
#endif

#ifndef _WIN32
// A session bus of the test's own (dbus-daemon) with a stand-in for the
// notification service on it, which writes down each notification it is sent.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::string& folder) : m_folder(folder) {
        const std::string started = folder + "/bus";
        if (testing_support::runCommand({"sh", "-c",
                                         "dbus-daemon --session --fork --print-address=1 "
                                         "--print-pid=1 > '" +
                                             started + "'"}) != 0)
            return;
        std::istringstream lines(testing_support::readHostFile(started));
        std::string pid;
        std::getline(lines, m_address);
        std::getline(lines, pid);
        m_daemon = static_cast<pid_t>(std::strtol(pid.c_str(), nullptr, 10));
        testSessionBus = m_address;
        testing_support::setEnvironment("DBUS_SESSION_BUS_ADDRESS", m_address);
        const std::string listener =
            std::string(CORVANE_TEST_DATA) + "/../commandline/notification_listener.py";
        m_listener = ::fork();
        if (m_listener == 0) {
            ::execl("/usr/bin/python3", "python3", listener.c_str(), calls().c_str(),
                    (folder + "/ready").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int tries = 0; tries < 200 && !testing_support::hostExists(folder + "/ready"); ++tries)
            ::usleep(50000);
    }
    ~PrivateSessionBus() {
        testSessionBus.clear();
        testing_support::unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
        for (const pid_t started : {m_listener, m_daemon}) {
            if (started > 0) {
                ::kill(started, SIGTERM);
                if (started == m_listener)
                    ::waitpid(started, nullptr, 0);
            }
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ready() const { return testing_support::hostExists(m_folder + "/ready"); }
    std::string calls() const { return m_folder + "/calls"; }
    // The summaries of the notifications sent, one a line.
    std::vector<std::string> sent() const {
        std::vector<std::string> calls;
        if (!testing_support::hostExists(this->calls()))
            return calls;
        std::istringstream lines(testing_support::readHostFile(this->calls()));
        for (std::string line; std::getline(lines, line);)
            calls.push_back(line);
        return calls;
    }

private:
    std::string m_folder;
    std::string m_address;
    pid_t m_daemon = 0;
    pid_t m_listener = 0;
};

// A scheduled run tells of its trouble through the desktop's notification
// service, once; a clean success tells nothing.
TEST(BackupCommands, AScheduledRunInTroubleSendsANotificationOnce) {
    if (!testing_support::have("dbus-daemon") || !testing_support::hostExists("/usr/bin/python3"))
        GTEST_SKIP() << "needs dbus-daemon and python3-gi for a session bus of its own";
    struct Row {
        const char* name;
        World world;
        int exitCode;
        const char* summary; // none: no notification at all
        const char* inBody;
    };
    const std::vector<Row> rows = {
        {"failed",
         [](Harness& h) {
             ordinaryWorld(h);
             h.installAddOn(toolEndingWith(3), "tool");
         },
         10, "Corvane: the backup failed", "corvane --status"},
        {"files left out", worldLeavingAFileOut, 1, "Corvane: the backup left files out",
         "\\nD:\\\\Data\\\\a.txt: busy\\n"},
        {"clean", ordinaryWorld, 0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness command;
        row.world(command);
        const PrivateSessionBus bus(command.root());
        ASSERT_TRUE(bus.ready()) << "the stand-in service did not start";
        testing_support::setEnvironment("CORVANE_SCHEDULED", "1");
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(
                runCorvane(command, {"--backup-folder", "D:\\Data", "--label", "data"}).exitCode,
                row.exitCode);
        testing_support::unsetEnvironment("CORVANE_SCHEDULED");
        const std::vector<std::string> sent = bus.sent();
        if (row.summary == nullptr) {
            EXPECT_TRUE(sent.empty()) << sent.front();
            continue;
        }
        // The second run's trouble is the first's: told once.
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_NE(sent[0].find("\"app\": \"Corvane\""), std::string::npos) << sent[0];
        EXPECT_NE(sent[0].find(std::string("\"summary\": \"") + row.summary + "\""),
                  std::string::npos)
            << sent[0];
        EXPECT_NE(sent[0].find(row.inBody), std::string::npos) << sent[0];
        EXPECT_NE(sent[0].find("--backup-folder D:\\\\Data --label data"), std::string::npos)
            << sent[0];
    }
}

// Any run that finds a scheduled job with no good backup for longer than its
// period and grace tells of it, once.
TEST(BackupCommands, AStaleScheduledJobIsToldOfOnce) {
    if (!testing_support::have("dbus-daemon") || !testing_support::hostExists("/usr/bin/python3"))
        GTEST_SKIP() << "needs dbus-daemon and python3-gi for a session bus of its own";
    Harness command;
    ordinaryWorld(command);
    const PrivateSessionBus bus(command.root());
    ASSERT_TRUE(bus.ready()) << "the stand-in service did not start";
    const std::string history = command.root() + "/state/corvane/history.txt";
    testing_support::makeHostFolder(command.root() + "/state/corvane");
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const std::string old = "--backup-folder D:\\Old --label old";
    constexpr int64_t day = 86400;
    history::Record scheduled{history::RecordKind::Scheduled, now - 90 * day, old, {}};
    scheduled.set("frequency", "monthly");
    history::Record good{history::RecordKind::Run, now - 40 * day, old, {}};
    good.set("exit", "0");
    ASSERT_TRUE(history::appendRecord(scheduled, history));
    ASSERT_TRUE(history::appendRecord(good, history));
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(runCorvane(command, {"--backup-user", "bob"}).exitCode, 0);
    const std::vector<std::string> sent = bus.sent();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_NE(sent[0].find("\"summary\": \"Corvane: no backup for 40 days\""), std::string::npos)
        << sent[0];
    EXPECT_NE(sent[0].find("The monthly backup --backup-folder D:"), std::string::npos) << sent[0];
}

// Without a notification service the words still go to standard error and
// the history, and the job ends as it would.
TEST(BackupCommands, WithoutANotificationServiceTheWordsStillGoOut) {
    Harness command;
    ordinaryWorld(command);
    command.installAddOn(toolEndingWith(3), "tool");
    // runCorvane gives it a bus that is not there.
    testing_support::setEnvironment("CORVANE_SCHEDULED", "1");
    const Ran ran = runCorvane(command, {"--backup-folder", "D:\\Data", "--label", "data"});
    testing_support::unsetEnvironment("CORVANE_SCHEDULED");
    EXPECT_EQ(ran.exitCode, 10);
    EXPECT_NE(ran.errors.find("Corvane: the backup failed\n"), std::string::npos) << ran.errors;
    EXPECT_NE(ran.errors.find("(No desktop notification could be shown: No session bus"),
              std::string::npos)
        << ran.errors;
    const std::string history =
        testing_support::readHostFile(command.root() + "/state/corvane/history.txt");
    EXPECT_NE(history.find("\tkind=notified\t"), std::string::npos) << history;
    EXPECT_NE(history.find("\tshown=no: No session bus"), std::string::npos) << history;
}
#endif

TEST(BackupCommands, NoPrefixHasItsOwnCode) {
    const testing_support::TempFolder scratch;
    testing_support::writeHostFile(scratch.path() + "/file", "");
    testing_support::setEnvironment("CORVANE_PREFIX", scratch.path() + "/file/prefix");
    std::string errors;
    const int code =
        testing_support::runCommand({CORVANE_PROGRAM, "--backup-user", "bob"}, &errors);
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    EXPECT_EQ(code, 11);
    EXPECT_NE(errors.find("Corvane cannot make its prefix:"), std::string::npos) << errors;
}

#ifndef _WIN32
// The tool's own arguments, as the command's run gave them, are the button's:
// a program in the tool's place writes down what it was given.
TEST(BackupCommands, TheToolIsGivenTheButtonsCommandLine) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--backup-folder", "D:\\Data", "--label", "data"},
          std::vector<std::string>{"--backup-user", "bob"}}) {
        const Case c{"", ordinaryWorld, arguments, 0, false};
        Harness button;
        ordinaryWorld(button);
        clickButton(button, c);
        ASSERT_EQ(button.commandLines().size(), 1U);

        Harness command;
        ordinaryWorld(command);
        const std::string given = command.root() + "/given";
        const std::string recorder = command.root() + "/recorder";
        testing_support::writeHostFile(
            recorder,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + given + "'\n");
        ASSERT_EQ(testing_support::runCommand({"chmod", "755", recorder}), 0);
        command.installAddOn(recorder);
        ASSERT_EQ(runCorvane(command, arguments).exitCode, 0);

        std::string expected;
        const std::vector<std::string> parts =
            platform::splitCommandLine(button.commandLines().front());
        for (size_t i = 1; i < parts.size(); ++i)
            expected += parts[i] + "\n";
        EXPECT_EQ(testing_support::readHostFile(given), expected);
    }
}
#endif

#ifndef _WIN32
// Two jobs on one archive at once, say a scheduled one and another: the tool's
// lock makes them take turns, and both end well.
TEST(BackupCommands, TwoJobsOnOneArchiveTakeTurns) {
    Harness command;
    ordinaryWorld(command);
    testing_support::setEnvironment("CORVANE_PREFIX", command.root() + "/prefix");
    testing_support::setEnvironment("XDG_STATE_HOME", command.root() + "/state");
    const int code = testing_support::runCommand({"sh", "-c",
                                                  "\"$0\" --backup-user bob & \"$0\" --backup-user "
                                                  "bob; a=$?; wait $!; exit $((a * 16 + $?))",
                                                  CORVANE_PROGRAM});
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    testing_support::unsetEnvironment("XDG_STATE_HOME");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(command.exists("D:\\Zips\\Bob-" + localYearMonth() + ".zip"));
}
#endif

#ifdef _WIN32
// Started as the Task Scheduler starts it, with no console and no handles, the
// program adds its texts to the log in the user's local application data folder.
TEST(BackupCommands, WithoutAConsoleTheTextsGoToTheLog) {
    wchar_t* local = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)));
    const std::filesystem::path log = std::filesystem::path(local) / L"Corvane" / L"corvane.log";
    CoTaskMemFree(local);

    Harness command;
    ordinaryWorld(command);
    testing_support::setEnvironment("CORVANE_PREFIX", command.root() + "/prefix");
    std::wstring line = L"corvane.exe --backup-folder D:\\Data";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES; // every one of them none
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(testing_support::fsPath(CORVANE_PROGRAM).wstring().c_str(),
                               line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                               nullptr, &startup, &started));
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    EXPECT_EQ(code, 4U);
    const std::string text = testing_support::readHostFile(testing_support::utf8Path(log));
    const std::string expected = "--backup-folder D:\\Data\r\n"
                                 "Either the Source Path or Backup File Label is blank.\r\n\r\n"
                                 "Please Enter Appropriate Data!\r\n";
    EXPECT_TRUE(text.ends_with(expected)) << text;
}
#endif

} // namespace
