// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/caption_shown.h"

namespace toolkit {

namespace {

bool continuesCharacter(char byte) {
    // UTF-8 bytes after a character's first have the form 10xxxxxx: in é (C3 A9), A9 masked gives
    // 80, while C3 gives C0.
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

} // namespace

bool isLinkStyled(const Control& control) {
    const std::optional<Font>& font = control.appearance().font;
    // A button without a font of its own is not link-styled, even if the form's font is
    // underlined.
    return control.kind() == ControlKind::CommandButton && font && font->underline;
}

bool isUpright(const Control& control) {
    const Rect& rect = control.appearance().rect;
    // Strictly more than twice as tall: at width 300, a height of 600 is not upright but 601 is.
    return control.kind() == ControlKind::CommandButton && rect.height > 2 * rect.width;
}

std::string oneLetterALine(std::string_view caption, std::string_view lineBreak) {
    std::string out;
    for (size_t at = 0; at < caption.size(); ++at) {
        if (!out.empty() && !continuesCharacter(caption[at]))
            out += lineBreak;
        out += caption[at];
    }
    constexpr std::string_view blank = " \t\r\n";
    // Spaces in the caption leave lines of their own, so trimming comes last; a caption of blanks
    // becomes empty.
    const size_t first = out.find_first_not_of(blank);
    const size_t last = out.find_last_not_of(blank);
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

std::string captionShown(const Control& control, std::string_view lineBreak) {
    return isUpright(control) ? oneLetterALine(control.caption(), lineBreak) : control.caption();
}

} // namespace toolkit
