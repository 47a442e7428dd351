// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/appearance.h"

namespace toolkit {

// Twips and a screen's pixels at its dots per inch, rounded to the nearest.
int pixelsOf(int twips, double dotsPerInch);
int twipsOf(int pixels, double dotsPerInch);

// A colour's red, green and blue, each 0 to 255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Whether the colour names one of the system's colours rather than a plain one.
bool isSystemColour(Colour colour);
// The system's number of a system colour (0x80000000 + n is colour n).
int systemColourIndex(Colour colour);
// The parts of a plain colour, written 0x00BBGGRR.
Rgb rgbOf(Colour colour);

} // namespace toolkit
