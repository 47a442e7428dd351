// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace ziptool {

// Whether an entry's name holds a text, letter case aside, as Windows compares
// names (platform::foldCase): a search for "report" finds "Q3/REPORT.docx".
// An empty text is in every name.
class NameFilter {
public:
    explicit NameFilter(std::string_view text);

    bool matches(std::string_view name) const;

private:
    // Most names are ASCII: those are compared byte by byte, with nothing
    // decoded or allocated, so that a directory of 300,000 names is read at
    // the speed of the directory itself.
    bool asciiTextIn(std::string_view name) const;

    std::string m_asciiUpper; // the text upper-cased, when it is ASCII
    bool m_ascii = true;
    std::u32string m_folded;
};

} // namespace ziptool
