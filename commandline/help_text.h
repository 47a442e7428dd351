// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace commandline {

// What `corvane --help` prints: the commands, their switches and every exit code.
std::string helpText();

} // namespace commandline
