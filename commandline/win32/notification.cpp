// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/notification.h"

#include "commandline/balloon_text.h"
#include "platform/win32/wide.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <iterator>

namespace commandline {

namespace {

// Long enough to be read before the icon, and its notification, goes.
constexpr DWORD shownMilliseconds = 10000;

// Copies as much of text as fits, always ending it.
template <size_t Size> void fill(wchar_t (&field)[Size], const std::string& text) {
    const std::wstring wide = platform::win32::toWide(text);
    std::wcsncpy(field, wide.c_str(), Size - 1);
    field[Size - 1] = L'\0';
}

} // namespace

platform::Status showNotification(const std::string& summary, const std::string& body) {
    // A window of no one's sight owns the icon the notification comes from.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"Corvane", 0, 0, 0, 0, 0, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (owner == nullptr)
        return platform::win32::lastError("No window for the notification");
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = owner;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
    icon.hIcon = ::LoadIconW(nullptr, IDI_WARNING);
    icon.dwInfoFlags = NIIF_WARNING;
    fill(icon.szTip, "Corvane");
    fill(icon.szInfoTitle, summary);
    // The balloon holds 255 characters: what to do is kept whole.
    fill(icon.szInfo, balloonText(body, std::size(icon.szInfo) - 1));
    const bool shown = ::Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
    if (shown) {
        ::Sleep(shownMilliseconds);
        ::Shell_NotifyIconW(NIM_DELETE, &icon);
    }
    ::DestroyWindow(owner);
    if (!shown)
        return platform::Error{"The shell showed no notification"};
    return platform::success();
}

} // namespace commandline
