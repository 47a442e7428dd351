// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace ziptool {

// The switches a job passes, each a letter after "-", as WinZip's command-line
// tool takes them: the job's command line is the same for either tool.
inline constexpr char updateSwitch = 'u';  // add what is new, replace what changed
inline constexpr char pathsSwitch = 'p';   // store each file under its folders' names
inline constexpr char recurseSwitch = 'r'; // take the files of every subfolder too

// The switches of a job, as its command line holds them: "-u -p -r".
inline std::string jobSwitches() {
    return std::string{'-', updateSwitch, ' ', '-', pathsSwitch, ' ', '-', recurseSwitch};
}

} // namespace ziptool
