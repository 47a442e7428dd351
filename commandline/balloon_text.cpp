// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/balloon_text.h"

#include <string_view>
#include <vector>

namespace commandline {

namespace {

// Shortens a notification's body to a limit counted in UTF-16 units while the text stays UTF-8.
// balloonText joins the leading lines that fit to the last two, and leaves to cut the bodies of
// fewer than three lines and the endings that are too long by themselves. Text is measured with
// units rather than in bytes, as the ellipsis is three bytes but one unit.
constexpr std::string_view ellipsis = "\xE2\x80\xA6";

// UTF-16 units of UTF-8 text: one per character, two for those past the BMP.
size_t units(std::string_view text) {
    size_t count = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) are skipped; a lead byte from 0xF0 starts a four-byte
        // character, which is a surrogate pair in UTF-16.
        if ((byte & 0xC0) != 0x80)
            count += byte >= 0xF0 ? 2 : 1;
    }
    return count;
}

// As much of text as fits in limit units, cut between characters, "…" at the cut.
std::string cut(const std::string& text, size_t limit) {
    if (units(text) <= limit)
        return text;
    std::string kept;
    size_t used = 0;
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        const std::string_view character(text.data() + i, next - i);
        // Room for the ellipsis is kept at each step: "abcdef" with limit 5 stops at "e" (4 + 1 +
        // 1) and gives "abcd…".
        if (used + units(character) + units(ellipsis) > limit)
            break;
        kept += character;
        used += units(character);
        i = next;
    }
    return kept + std::string(ellipsis);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::string balloonText(const std::string& body, size_t limit) {
    if (units(body) <= limit)
        return body;
    const std::vector<std::string> lines = linesOf(body);
    if (lines.size() < 3)
        return cut(body, limit);
    const std::string end =
        std::string(ellipsis) + "\n" + lines[lines.size() - 2] + "\n" + lines[lines.size() - 1];
    std::string start;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        const std::string longer = start + lines[i] + "\n";
        // At least one line is dropped, since all of them with the ellipsis line would be two
        // units longer than the body.
        if (units(longer) + units(end) > limit)
            break;
        start = longer;
    }
    return cut(start + end, limit);
}

} // namespace commandline
