// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/look.h"

#include <cmath>

namespace view {

int Look::pixels(int twips) const {
    return static_cast<int>(std::lround(twips * m_dpi / 1440.0));
}

QRect Look::pixels(const toolkit::Rect& rect) const {
    return QRect(pixels(rect.left), pixels(rect.top), pixels(rect.width), pixels(rect.height));
}

int Look::twips(int pixels) const {
    return static_cast<int>(std::lround(pixels * 1440.0 / m_dpi));
}

QColor Look::colour(toolkit::Colour colour) {
    switch (colour) {
    case toolkit::SystemColour::Desktop:
        return QColor(0x00, 0x80, 0x80); // the classic teal desktop
    case toolkit::SystemColour::HighlightText:
    case toolkit::SystemColour::ThreeDHighlight:
        return QColor(0xFF, 0xFF, 0xFF);
    default:
        break;
    }
    if ((colour & 0x80000000u) != 0)
        return QColor(0xC0, 0xC0, 0xC0); // any other system colour: the 3-D face
    // A plain colour is 0x00BBGGRR.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QFont Look::font(const toolkit::Font& font) {
    QFont qt;
    // The named face when the system has it, else faces of the same width first.
    qt.setFamilies({QString::fromStdString(font.face), "Microsoft Sans Serif", "Liberation Sans",
                    "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"});
    qt.setStyleHint(QFont::SansSerif);
    qt.setPointSizeF(font.points);
    qt.setBold(font.bold);
    qt.setUnderline(font.underline);
    return qt;
}

} // namespace view
