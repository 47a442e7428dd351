// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/text_layout.h"

namespace corvane {

namespace {

// Turns sections into one string by putting line breaks between the pieces, never after the last
// one. composeSections walks the sections and their paragraphs, emptyLines sets the distance and
// appendLines adds the text.
constexpr const char* lineBreak = "\r\n";

void emptyLines(std::string& text, int count) {
    // n empty lines are n + 1 line breaks after the line before them.
    for (int i = 0; i <= count; ++i)
        text += lineBreak;
}

void appendLines(std::string& text, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += lineBreak;
        text += lines[i];
    }
}

} // namespace

std::string composeSections(const std::vector<Section>& sections) {
    std::string text;
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section& section = sections[s];
        if (s > 0)
            emptyLines(text, 2);
        if (!section.heading.empty())
            text += section.heading;
        for (size_t p = 0; p < section.paragraphs.size(); ++p) {
            // The first paragraph's own emptyLinesBefore is not used: it follows its heading after
            // one empty line, or starts at once without a heading. "A" with two paragraphs gives
            // A, empty, p1, empty, p2.
            if (p > 0)
                emptyLines(text, section.paragraphs[p].emptyLinesBefore);
            else if (!section.heading.empty())
                emptyLines(text, 1);
            appendLines(text, section.paragraphs[p].lines);
        }
    }
    return text;
}

} // namespace corvane
