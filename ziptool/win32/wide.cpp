// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/win32/wide.h"

#include "ziptool/win32/windows_api.h"

namespace ziptool {

// Converts between UTF-8 and UTF-16 and gives long paths the form Windows file calls need. Each
// conversion asks the system for the length, then fills a string of that size; empty text returns
// early because the system rejects a zero length.
std::wstring widen(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring widePath(const std::string& path) {
    // Below this, any path still leaves room for the names the tool adds.
    constexpr size_t shortEnough = 200;
    std::wstring wide = widen(path);
    if (wide.size() < shortEnough || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    // The prefix turns off path parsing, so relative parts and forward slashes must be resolved
    // first. This length counts the terminating null and `written` does not, so written >= length
    // means the path did not fit.
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return wide;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return wide;
    full.resize(written);
    // \\server\share becomes \\?\UNC\server\share; C:\dir becomes \\?\C:\dir.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace ziptool
