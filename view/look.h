// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/appearance.h"

#include <QColor>
#include <QFont>
#include <QRect>

namespace view {

// How the model's measures and colours look on this screen.
class Look {
public:
    explicit Look(double dotsPerInch) : m_dpi(dotsPerInch) {}

    int pixels(int twips) const;
    QRect pixels(const toolkit::Rect& rect) const;
    int twips(int pixels) const;

    // The classic palette: each system colour the program names maps to one
    // fixed colour, whatever the desktop's theme.
    static QColor colour(toolkit::Colour colour);
    // The closest sans-serif face the system has to the named one.
    static QFont font(const toolkit::Font& font);

private:
    double m_dpi;
};

} // namespace view
