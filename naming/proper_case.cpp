// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "naming/proper_case.h"

#include "platform/utf8.h"

namespace corvane {

namespace {

// Recases text character by character, with a flag that carries over whether the next one starts a
// word; decoding first lets letters beyond ASCII be recased whole.
bool separatesWords(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' ||
           c == U'\0';
}

} // namespace

std::string ProperCase(std::string_view text, const platform::Locale& locale) {
    std::u32string chars = platform::utf8::decode(text);
    bool wordStart = true;
    for (char32_t& c : chars) {
        c = wordStart ? locale.toUpper(locale.toLower(c)) : locale.toLower(c);
        // Separators in a row keep the flag set, so the first letter after them is still raised.
        wordStart = separatesWords(c);
    }
    return platform::utf8::encode(chars);
}

} // namespace corvane
