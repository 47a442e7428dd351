// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "toolkit/application.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class MainWindow;

inline constexpr std::string_view applicationTitle = "Corvane Desktop";

namespace FormName {
inline constexpr std::string_view main = "frmCorvane";
inline constexpr std::string_view browseUsers = "frmBrowseUsers";
inline constexpr std::string_view help = "frmHelp";
inline constexpr std::string_view eula = "frmEULA";
inline constexpr std::string_view progress = "frmProgress";
inline constexpr std::string_view restore = "frmRestore";
inline constexpr std::string_view conflict = "frmConflict";
} // namespace FormName

// How the last ZIP button's job ended, for a caller with no screen to read the
// message boxes from.
enum class JobEnd {
    NotRun,
    ToolsMissing,
    SourceOrLabelBlank,
    UnsafeText,
    DriveMissing,
    DestinationNotReady,
    ToolNotStarted,
    ToolFailed,
    DoneWithWarnings,
    Done,
};

// The variables every window shares; they outlive reloads of the main window.
struct ProgramVariables {
    std::string SelectedUserName;
    bool DriveExists = false;
    bool DestinationReady = false;
    JobEnd LastJobEnd = JobEnd::NotRun;
    // The zip file the last ZIP button's job named, once its texts were composed.
    std::string LastZipFile;
    // What the last ZIP button's job backs up, as typed: the user's login (for
    // the user backup), or the folder and its label.
    bool LastJobOfUser = false;
    std::string LastJobSource;
    std::string LastJobLabel;
    // What the tool of the last job said it did: the files it stored anew
    // (added or replaced) and their bytes, and the files it left out, a line
    // each with its reason.
    uint64_t LastFilesStored = 0;
    uint64_t LastBytesStored = 0;
    std::vector<std::string> LastLeftOut;
};

// Where the program reads the time that passes, as against the date: the steady
// clock, or a clock a test moves by hand.
using SteadyClock = std::chrono::steady_clock::time_point (*)();

// The running program: the system it runs on, its windows and its shared
// variables. Procedures reach everything they need through here.
class Program {
public:
    Program(platform::System& system, toolkit::Application& ui) : system(system), ui(ui) {}

    platform::System& system;
    toolkit::Application& ui;
    ProgramVariables variables;
    SteadyClock steadyClock = &std::chrono::steady_clock::now;
    // Called once each ZIP button's job has ended, by whoever keeps a record of
    // the runs (the window programs); none in a model that keeps none.
    std::function<void()> jobEnded;

    // The main window while it is loaded.
    MainWindow* mainWindow() const;

    // A modal message box with the application title; lines are joined with CR LF.
    toolkit::MessageBoxAnswer
    message(std::initializer_list<std::string_view> lines,
            toolkit::MessageBoxButtons buttons = toolkit::MessageBoxButtons::Ok,
            toolkit::MessageBoxAnswer defaultAnswer = toolkit::MessageBoxAnswer::Ok);
};

// The lines of a message joined with CR LF.
std::string joinLines(std::initializer_list<std::string_view> lines);

} // namespace corvane
