// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/case_fold.h"

#include "platform/utf8.h"

#include <cwctype>
#include <locale.h>

namespace platform {

namespace {

// Folds names to upper case one code point at a time, with a fixed locale that is created once and
// kept for the life of the process.
locale_t foldingLocale() {
    static const locale_t handle = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return handle;
}

} // namespace

std::u32string foldCase(std::string_view name) {
    std::u32string chars = utf8::decode(name);
    const locale_t handle = foldingLocale();
    for (char32_t& c : chars) {
        // ASCII needs no locale; if none could be created, other characters stay as they are.
        if (c < 0x80)
            c = (c >= U'a' && c <= U'z') ? c - 32 : c;
        else if (handle != nullptr)
            c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), handle));
    }
    return chars;
}

} // namespace platform
