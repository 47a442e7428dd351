// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <string>

namespace toolkit {

// The label a screen reader ties to a control that has no caption of its own:
// the nearest label on its line before it, else a heading just above it.
// Labels are found in the whole window, since a field may stand outside the
// frame its label is drawn in. Null where no label stands so.
const Control* labelOf(const Control& control);

// The smallest frame the control is drawn within, whether or not it is the
// frame's child; null outside every frame.
const Control* frameAround(const Control& control);

// What a screen reader calls the control, as both views name it: the name the
// form gives it, else its caption as plain words (an upright button's letters
// joined, the padding of a frame's title dropped), else its label's caption,
// else the title of the frame around it. Empty where none of these stands.
std::string spokenName(const Control& control);

} // namespace toolkit
