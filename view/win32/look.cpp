// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/look.h"

#include "platform/win32/wide.h"
#include "toolkit/readable_colour.h"
#include "toolkit/screen_units.h"

#include <cmath>

namespace view::win32 {

// Turns the model's measures, colours and fonts into the values Windows draws with. The dots per
// inch fixed when a Look is made decide its sizes and font heights, while the colour functions are
// static and do not depend on them. Where the screen gives no usable figure, 96 is taken.
Look Look::ofScreen() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return Look(dpi > 0 ? dpi : 96);
}

int Look::pixels(int twips) const {
    return toolkit::pixelsOf(twips, m_dpi);
}

RECT Look::pixels(const toolkit::Rect& rect) const {
    const int left = pixels(rect.left);
    const int top = pixels(rect.top);
    // The width and height are converted by themselves and then added, so controls of equal size
    // stay equal in pixels wherever they stand.
    return RECT{left, top, left + pixels(rect.width), top + pixels(rect.height)};
}

int Look::twips(int pixels) const {
    return toolkit::twipsOf(pixels, m_dpi);
}

COLORREF Look::colour(toolkit::Colour colour) {
    // A system colour is looked up at each call, so a changed desktop colour shows the next time
    // it is asked for.
    if (toolkit::isSystemColour(colour))
        return GetSysColor(toolkit::systemColourIndex(colour));
    const toolkit::Rgb plain = toolkit::rgbOf(colour);
    return RGB(plain.red, plain.green, plain.blue);
}

COLORREF Look::readableOn(COLORREF background, COLORREF wanted) {
    const auto rgb = [](COLORREF colour) {
        return toolkit::Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    };
    const toolkit::Rgb drawn = toolkit::readableOn(rgb(background), rgb(wanted));
    return RGB(drawn.red, drawn.green, drawn.blue);
}

// A point is 1/72 inch: 8 points at 96 dots per inch make 10.67, rounded to 11 and passed as -11.
// The minus sign asks CreateFontW for the height of the characters, not of the whole cell.
Font Look::font(const toolkit::Font& font) const {
    // Windows maps "MS Sans Serif" to its own face where the bitmap font is gone.
    const int height = -static_cast<int>(std::lround(font.points * m_dpi / 72.0));
    const std::wstring face = platform::win32::toWide(font.face);
    return Font(CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                            font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, face.c_str()));
}

} // namespace view::win32
