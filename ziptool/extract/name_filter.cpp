// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/name_filter.h"

#include "platform/case_fold.h"

#include <algorithm>

namespace ziptool {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

NameFilter::NameFilter(std::string_view text)
    : m_ascii(isAscii(text)), m_folded(platform::foldCase(text)) {
    m_asciiUpper.reserve(text.size());
    for (const char c : text)
        m_asciiUpper += upperAscii(c);
}

bool NameFilter::asciiTextIn(std::string_view name) const {
    const auto found =
        std::search(name.begin(), name.end(), m_asciiUpper.begin(), m_asciiUpper.end(),
                    [](char inName, char inText) { return upperAscii(inName) == inText; });
    return found != name.end() || m_asciiUpper.empty();
}

bool NameFilter::matches(std::string_view name) const {
    // A name's other characters can still fold to ASCII (a dotless i upper-cases
    // to I), so a name beyond ASCII takes the slow way.
    if (m_ascii && isAscii(name))
        return asciiTextIn(name);
    return platform::foldCase(name).find(m_folded) != std::u32string::npos;
}

} // namespace ziptool
