// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/look.h"

#include "toolkit/screen_units.h"

namespace view {

int Look::pixels(int twips) const {
    return toolkit::pixelsOf(twips, m_dpi);
}

QRect Look::pixels(const toolkit::Rect& rect) const {
    return QRect(pixels(rect.left), pixels(rect.top), pixels(rect.width), pixels(rect.height));
}

int Look::twips(int pixels) const {
    return toolkit::twipsOf(pixels, m_dpi);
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
    if (toolkit::isSystemColour(colour))
        return QColor(0xC0, 0xC0, 0xC0); // any other system colour: the 3-D face
    const toolkit::Rgb plain = toolkit::rgbOf(colour);
    return QColor(plain.red, plain.green, plain.blue);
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
