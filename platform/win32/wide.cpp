// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <climits>

namespace platform::win32 {

// Converts in two calls: the first only measures, the second fills. The length is passed
// explicitly, so the view needs no closing NUL and none is counted in the result. Empty text
// returns early because the call rejects a length of 0.
std::wstring toWide(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::string toUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::wstring widePath(std::string_view path) {
    // Below this, any path still leaves room for the names a caller adds.
    constexpr size_t shortEnough = 200;
    std::wstring wide = toWide(path);
    if (wide.size() < shortEnough || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    // The prefix turns off Windows' own path parsing, so relative parts and forward slashes must
    // be resolved first. This call's count includes the NUL, the next one's does not.
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return wide;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return wide;
    full.resize(written);
    // \\server\share\a becomes \\?\UNC\server\share\a.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string systemMessage(unsigned long code) {
    // FormatMessageW allocates this buffer itself, hence the cast of the pointer's address and the
    // LocalFree.
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text =
        length > 0 && message != nullptr ? std::wstring(message, length) : std::wstring();
    ::LocalFree(message);
    // The system's messages end in a full stop and a line break; ours put them
    // after a colon.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    return toUtf8(text);
}

Error windowsError(const std::string& what, unsigned long code) {
    const std::string text = systemMessage(code);
    if (text.empty())
        return Error{what + ": error " + std::to_string(code)};
    return Error{what + ": " + text};
}

// Call this straight after the failure: another Windows call in between may replace the thread's
// error code.
Error lastError(const std::string& what) {
    return windowsError(what, ::GetLastError());
}

} // namespace platform::win32
