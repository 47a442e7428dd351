// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <string>
#include <string_view>

namespace toolkit {

// A command button drawn as a link: an underlined caption and nothing else.
bool isLinkStyled(const Control& control);

// A tall narrow command button, whose caption stands one letter a line.
bool isUpright(const Control& control);

// The caption one letter (UTF-8 character) a line, the lines parted by
// lineBreak, with no blank line or space at either end.
std::string oneLetterALine(std::string_view caption, std::string_view lineBreak);

// The caption as the control shows it: an upright button's one letter a line,
// its lines parted by lineBreak (each screen breaks lines its own way).
std::string captionShown(const Control& control, std::string_view lineBreak);

} // namespace toolkit
