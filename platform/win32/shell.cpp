// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/shell.h"

#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <shellapi.h>

namespace platform {

Status ShellExecuteOpen(std::string_view address) {
    const std::wstring target = win32::toWide(address);
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Not a handle but a number, for compatibility with 16-bit Windows: above 32
    // is success, the rest are error codes.
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32)
        return success();
    return win32::windowsError("Cannot open " + std::string(address), static_cast<DWORD>(code));
}

} // namespace platform
