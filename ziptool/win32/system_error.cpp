// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/system_error.h"

#include "platform/win32/wide.h"
#include "ziptool/win32/windows_api.h"

#include <cerrno>

namespace ziptool {

SystemCode lastSystemError() {
    return static_cast<SystemCode>(::GetLastError());
}

std::string systemReason(SystemCode code) {
    const std::string text = platform::win32::systemMessage(static_cast<unsigned long>(code));
    return text.empty() ? "system error " + std::to_string(code) : text;
}

platform::Error systemFailure(const std::string& what, SystemCode code) {
    return platform::Error{what + ": " + systemReason(code)};
}

int libzipCode(SystemCode code) {
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

bool isMissing(SystemCode code) {
    const auto error = static_cast<DWORD>(code);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace ziptool
