// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <windows.h>

namespace view::win32 {

// Pixels between a group box's side and its caption, on either side.
constexpr int groupBoxCaptionIndent = 8;

// Makes the group box draw its etched line and caption itself, in the colours
// and brush its parent answers to WM_CTLCOLORSTATIC, as the classic group box
// does. Under visual styles Windows draws the caption in the theme's colour
// whatever the parent says, which a dark desktop colour hides. The box keeps its
// text, which screen readers read.
void paintGroupBoxInOwnColours(HWND box);

} // namespace view::win32
