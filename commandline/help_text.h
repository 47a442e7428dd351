// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace commandline {

// What `corvane --help` prints: the commands, their switches and every exit code.
std::string helpText();

// The commands and their switches alone, as a refused command line is answered.
std::string usageText();

// What `corvane --version` prints: the program's name and version.
std::string versionText();

} // namespace commandline
