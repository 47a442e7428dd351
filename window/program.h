// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "toolkit/application.h"

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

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
