// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// How one run of the zip tool went.
struct ToolEnd {
    // Why it could not be started; empty when it ran.
    std::string notStarted;
    // None when the run's end could not be read.
    std::optional<int> exitCode;
    // What it wrote on standard error.
    std::string errors;
};

// Where the restore runs the zip tool: where the jobs run it.
std::string zipToolPath(const platform::System& system);

// Runs the zip tool where the jobs run it (the system drive's WinZip folder),
// with these arguments, each quoted so that the tool gets it as it is. Each
// line it writes on standard output is given to eachLine as soon as it is
// whole, without its line end; whileWaiting runs every few milliseconds
// meanwhile, for a window that must stay painted.
ToolEnd runZipTool(platform::System& system, const std::vector<std::string>& arguments,
                   const std::function<void(std::string_view)>& eachLine,
                   const std::function<void()>& whileWaiting = {});

// The lines of the tool's standard error that name what was left out
// (ziptool::skippedPrefix), without that beginning: "name: reason".
std::vector<std::string> leftOutLines(const std::string& errors);

// The first line the tool wrote on standard error, without its own name: why
// it failed, as far as it said.
std::string failureLine(const ToolEnd& end);

} // namespace corvane
