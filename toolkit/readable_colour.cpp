// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// WCAG's level AA for text under 18 points, and every caption here is smaller.
constexpr double enoughContrast = 4.5;

// One channel of sRGB, 0 to 255, as linear light from 0 to 1.
double linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(Rgb colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

} // namespace

double contrastRatio(Rgb one, Rgb other) {
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Rgb readableOn(Rgb background, Rgb wanted) {
    if (contrastRatio(wanted, background) >= enoughContrast)
        return wanted;
    constexpr Rgb black{0, 0, 0};
    constexpr Rgb white{255, 255, 255};
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

} // namespace toolkit
