// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"
#include "commandline/console.h"
#include "commandline/exit_codes.h"
#include "platform/system.h"
#include "window/program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace commandline {

// How a job ended, for its exit code and its record.
struct JobRun {
    ExitCode code = ExitCode::ToolNotStarted;
    // The zip file as the job named it (a Windows path); empty when it named none.
    std::string archive;
    // What the job showed, text after text.
    std::string said;
    // What the tool did: files stored anew and their bytes, files left out
    // (each "name: reason").
    uint64_t filesStored = 0;
    uint64_t bytesStored = 0;
    std::vector<std::string> leftOut;
    // The test of the archive written, when one ran: "sound", "damaged" or
    // "not tested", and the tool's words.
    std::string test;
    std::string testSaid;
};

// The exit code a command ends with for the ZIP button's job's end.
ExitCode exitCodeOf(corvane::JobEnd end, bool questionDeclined);

// How the ZIP button's job the variables tell of ended, but for its words.
JobRun runOf(const corvane::ProgramVariables& done, bool questionDeclined);

// Runs the job of a ZIP button on the window's own model with no screen: the
// program starts as the window program does, the login or the folder and its
// label are typed into the main window's fields and the button is clicked. What
// the job would show goes to the console; the exit code is read from how the
// job says it ended.
JobRun runHeadlessJob(const Request& request, platform::System& system, Console& console);

} // namespace commandline
