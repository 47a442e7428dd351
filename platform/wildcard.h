// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A file-find pattern with Windows meaning: "*" and "?" as wildcards, letter case
// ignored, and "*.*" (or any pattern ending in ".*") also matching names without
// a dot.
class Wildcard {
public:
    explicit Wildcard(std::string_view pattern);

    bool matchesEverything() const { return m_everything; }
    bool matches(std::string_view name) const;

private:
    std::u32string m_pattern;
    bool m_everything = false;
};

bool hasWildcards(std::string_view text);

} // namespace platform
