// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Runs work where files made unreadable stay unreadable, and gives what it
// returned, or "failed: ..." when it could not be run.
//
// Linux: in a child process that has lost the right to read and enter folders
// regardless of their permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so
// that tests running as root meet unreadable folders as users do; programs it
// starts do not regain the right.
// Windows: in this process; a file held open without sharing stops everyone.
std::string runWithoutDacOverride(const std::function<std::string()>& work);

} // namespace testing_support
