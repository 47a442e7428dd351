// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/screen_units.h"

#include <cmath>

namespace toolkit {

namespace {

constexpr double twipsPerInch = 1440.0;
constexpr Colour systemColourFlag = 0x80000000u;

} // namespace

int pixelsOf(int twips, double dotsPerInch) {
    // At 96 dots per inch a pixel is 15 twips, so 20 twips give 1 pixel, which twipsOf turns back
    // into 15: a round trip may lose the remainder.
    return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

int twipsOf(int pixels, double dotsPerInch) {
    return static_cast<int>(std::lround(pixels * twipsPerInch / dotsPerInch));
}

bool isSystemColour(Colour colour) {
    return (colour & systemColourFlag) != 0;
}

int systemColourIndex(Colour colour) {
    return static_cast<int>(colour & 0xFFu);
}

Rgb rgbOf(Colour colour) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Ask isSystemColour
    // first, since a system colour's index would come out here as red.
    return {static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
            static_cast<int>((colour >> 16) & 0xFFu)};
}

} // namespace toolkit
