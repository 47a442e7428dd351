// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Runs work in a child process that has lost the right to read and enter folders
// regardless of their permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so
// that tests running as root meet unreadable folders as users do; programs it
// starts do not regain the right. Returns what work returned, or "failed: ..."
// when the child could not run it.
std::string runWithoutDacOverride(const std::function<std::string()>& work);

} // namespace testing_support
