// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/wildcard.h"

#include "platform/case_fold.h"

namespace platform {

namespace {

bool globMatch(std::u32string_view pattern, std::u32string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::u32string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        // A "*" in the pattern is always the wildcard, even facing a "*" in the
        // name: taken literally it would stop "*.txt" from matching "*x.txt".
        if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starPattern != std::u32string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// A pattern that takes every name is never compared, so it is not folded: each
// folder a walk lists makes one.
Wildcard::Wildcard(std::string_view pattern) : m_everything(pattern == "*" || pattern == "*.*") {
    if (!m_everything)
        m_pattern = foldCase(pattern);
}

bool Wildcard::matches(std::string_view name) const {
    if (m_everything)
        return true;
    const std::u32string folded = foldCase(name);
    if (globMatch(m_pattern, folded))
        return true;
    const std::u32string_view pattern(m_pattern);
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == U".*" &&
           globMatch(pattern.substr(0, pattern.size() - 2), folded);
}

} // namespace platform
