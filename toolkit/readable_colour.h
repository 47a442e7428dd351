// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/screen_units.h"

namespace toolkit {

// How far apart two colours stand for the eye, as WCAG 2 measures it: from 1
// (the same light) to 21 (black against white), whichever of the two is text.
double contrastRatio(Rgb one, Rgb other);

// The colour to draw a caption in on `background`: the one the form asks for
// where it reads there, else black or white, whichever reads better. The user's
// desktop colour may be anything, and a caption must not vanish into it.
Rgb readableOn(Rgb background, Rgb wanted);

} // namespace toolkit
