// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace commandline {

// Runs what the arguments (without the program's name) ask for, when they ask
// for a job, a schedule, the help or the version, and gives the exit code; a
// switch no one reads is refused with the usage. Nothing when the arguments
// are the window program's own switches (or none). Nothing here needs a screen.
std::optional<int> runCommandLine(const std::vector<std::string>& arguments,
                                  std::span<const WindowSwitch> windowSwitches);

} // namespace commandline
