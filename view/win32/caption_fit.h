// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"
#include "view/win32/gdi_object.h"

#include <windows.h>

#include <string>
#include <vector>

namespace view::win32 {

// The width a control leaves for its caption's lines, in pixels.
int captionRoom(const toolkit::Control& control, HWND window);

// The widest line of caption in font, in pixels.
int captionWidth(HFONT font, const std::wstring& caption);

// A caption and the pixels it has.
struct FitCaption {
    std::wstring caption;
    int room = 0;
};

// font made narrower (its average width lowered) as far as every caption needs
// to fit in its room, or, for a face that cannot be condensed, smaller; null
// when they fit as they are. The faces a machine has may be wider than the one
// the window was laid out for, and a narrower caption moves nothing. Labels of
// one row are fitted together, so that they keep one face and size.
Font narrowedToFit(HFONT font, const std::vector<FitCaption>& captions);

} // namespace view::win32
