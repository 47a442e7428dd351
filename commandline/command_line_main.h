// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace commandline {

// Runs what the arguments (without the program's name) ask for, when they ask
// for a job, a schedule or the help, and gives the exit code; nothing when they
// are the window's. Nothing here needs a screen.
std::optional<int> runCommandLine(const std::vector<std::string>& arguments);

} // namespace commandline
