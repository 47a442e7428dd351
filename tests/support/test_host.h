// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string_view>

namespace testing_support {

// The system the tests were built for, for the few cases that check what only
// one system means and skip on the other, saying why.
inline bool onWindows() {
    return std::string_view(CORVANE_TEST_HOST) == "windows";
}

// How the zip tool words a file that makeUnreadable made unreadable: one without
// permissions on Linux, one held open without sharing on Windows.
inline const char* unreadableReason() {
    return onWindows() ? "Sharing violation" : "Permission denied";
}

} // namespace testing_support
