// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/system_error.h"

#include "ziptool/win32/wide.h"
#include "ziptool/win32/windows_api.h"

#include <cerrno>

namespace ziptool {

// Turns Win32 error codes into message text and into errno values for libzip. The code is read
// from the calling thread's last error, which later system calls may overwrite, so it has to be
// fetched right after the failure and is then passed along by value.
SystemCode lastSystemError() {
    return static_cast<SystemCode>(::GetLastError());
}

std::string systemReason(SystemCode code) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, hence the cast; it belongs to this function until LocalFree, so the message is
    // copied first.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "system error " + std::to_string(code);
    std::wstring message(text, length);
    ::LocalFree(text);
    // Windows ends its messages with a full stop and a line break; the tool puts
    // them after a colon, as it does strerror's.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return narrow(message);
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
    // Codes outside these groups count as a general I/O error: ERROR_INVALID_NAME, for one, gives
    // EIO.
    default:
        return EIO;
    }
}

bool isMissing(SystemCode code) {
    const auto error = static_cast<DWORD>(code);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace ziptool
