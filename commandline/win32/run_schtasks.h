// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace commandline {

struct SchtasksRun {
    // -1 when schtasks.exe could not be started.
    int exitCode = -1;
    // What it wrote on standard output and error, in UTF-8.
    std::string output;
};

// Runs the system's schtasks.exe (from the system folder, never one found on
// PATH) with these arguments, each quoted, and waits for it.
SchtasksRun runSchtasks(const std::vector<std::string>& arguments);

} // namespace commandline
