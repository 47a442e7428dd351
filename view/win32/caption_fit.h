// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"
#include "view/win32/gdi_object.h"

#include <windows.h>

#include <string>

namespace view::win32 {

// The width a control leaves for its caption's lines, in pixels.
int captionRoom(const toolkit::Control& control, HWND window);

// The widest line of caption in font, in pixels.
int captionWidth(HFONT font, const std::wstring& caption);

// font made narrower (its average width lowered) as far as caption needs to fit
// in room; null when it fits as it is. The faces a machine has may be wider than
// the one the window was laid out for, and a narrower caption moves nothing.
Font narrowedToFit(HFONT font, const std::wstring& caption, int room);

} // namespace view::win32
