// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/case_fold.h"

#include "platform/utf8.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

namespace platform {

namespace {

std::u32string asciiFolded(std::string_view name) {
    std::u32string chars = utf8::decode(name);
    for (char32_t& c : chars)
        c = (c >= U'a' && c <= U'z') ? c - 32 : c;
    return chars;
}

} // namespace

// The invariant locale's upper case, the nearest Windows offers to the file
// system's own table: the same for every user.
std::u32string foldCase(std::string_view name) {
    const std::wstring text = win32::toWide(name);
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    std::wstring upper(text.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), length, upper.data(),
                        length, nullptr, nullptr, 0) != length)
        return asciiFolded(name);
    return utf8::decode(win32::toUtf8(upper));
}

} // namespace platform
