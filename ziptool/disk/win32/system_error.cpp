// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/system_error.h"

#include "platform/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"

namespace ziptool {

// Turns the calling thread's last Windows error into text or into a test for a missing path; the
// code must be fetched before another system call replaces it.
SystemCode lastSystemError() {
    return static_cast<SystemCode>(::GetLastError());
}

std::string systemReason(SystemCode code) {
    const std::string text = platform::win32::systemMessage(static_cast<unsigned long>(code));
    // A code without a message text still gives something to show, such as "system error 12345".
    return text.empty() ? "system error " + std::to_string(code) : text;
}

platform::Error systemFailure(const std::string& what, SystemCode code) {
    return platform::Error{what + ": " + systemReason(code)};
}

bool isMissing(SystemCode code) {
    const auto error = static_cast<DWORD>(code);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace ziptool
