// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/appearance.h"
#include "view/win32/gdi_object.h"

#include <windows.h>

namespace view::win32 {

// How the model's measures and looks come out on this screen: twips at its
// dots per inch, the classic toolkit's colours as Windows colours, its fonts.
class Look {
public:
    explicit Look(int dpi) : m_dpi(dpi) {}
    // The primary screen's.
    static Look ofScreen();

    int dpi() const { return m_dpi; }
    int pixels(int twips) const;
    RECT pixels(const toolkit::Rect& rect) const;
    int twips(int pixels) const;

    static COLORREF colour(toolkit::Colour colour);
    // The text colour `wanted` where it reads on `background`, else black or
    // white (toolkit::readableOn).
    static COLORREF readableOn(COLORREF background, COLORREF wanted);
    Font font(const toolkit::Font& font) const;

private:
    int m_dpi;
};

} // namespace view::win32
