// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace testing_support {

// Brings the prefix's profiles up to date with the accounts of a passwd-format
// file, as the program's start does with the machine's password database. Linux
// only: Windows makes its profiles itself, and this throws there.
void updateProfilesFrom(const std::string& prefixRoot, const std::string& passwdFile);

} // namespace testing_support
