// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace corvane {

// A paragraph and the empty lines that stand before it (one, unless it is set
// off further); its own lines are joined with CR LF.
struct Paragraph {
    std::vector<std::string> lines;
    int emptyLinesBefore = 1;
};

struct Section {
    std::string heading; // empty: no heading
    std::vector<Paragraph> paragraphs;
};

// The sections one after another: a heading, one empty line, the paragraphs;
// two empty lines between sections; CR LF line breaks; none at the end.
std::string composeSections(const std::vector<Section>& sections);

} // namespace corvane
