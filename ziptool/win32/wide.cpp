// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/win32/wide.h"

#include "ziptool/win32/windows_api.h"

namespace ziptool {

std::wstring widePath(const std::string& path) {
    // Below this, any path still leaves room for the names the tool adds.
    constexpr size_t shortEnough = 200;
    std::wstring wide = platform::win32::toWide(path);
    if (wide.size() < shortEnough || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return wide;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return wide;
    full.resize(written);
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace ziptool
