// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The colour a caption is drawn in where the form's own would not read.
#include "toolkit/readable_colour.h"

#include <gtest/gtest.h>

namespace {

using toolkit::contrastRatio;
using toolkit::readableOn;
using toolkit::Rgb;

// Checks the contrast ratio of two colours and the choice of a readable text colour built on such
// a ratio. Both tests walk a table of named cases, and the name is put in the trace so that a
// failure tells which case it was.
constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};

// The ratios WCAG's own examples and WebAIM's checker give.
TEST(ReadableColour, ContrastIsWcagsRatioWhicheverColourIsText) {
    struct Case {
        const char* name;
        Rgb one;
        Rgb other;
        double ratio;
    };
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white on black
    // gives 1.05 / 0.05 = 21.
    for (const Case& each : {
             Case{"black on white is the most there is", black, white, 21.0},
             Case{"a colour on itself is none", Rgb{0, 128, 128}, Rgb{0, 128, 128}, 1.0},
             Case{"#767676 on white, the lightest grey that passes", Rgb{0x76, 0x76, 0x76}, white,
                  4.54},
             Case{"#777777 on white falls short", Rgb{0x77, 0x77, 0x77}, white, 4.48},
             Case{"white on the classic teal desktop", white, Rgb{0, 128, 128}, 4.77},
         }) {
        SCOPED_TRACE(each.name);
        // The expected ratios are written to two decimals, so half a unit of the last one is
        // allowed. The second check swaps the colours, as the order must not matter.
        EXPECT_NEAR(each.ratio, contrastRatio(each.one, each.other), 0.005);
        EXPECT_NEAR(each.ratio, contrastRatio(each.other, each.one), 0.005);
    }
}

TEST(ReadableColour, TheFormsColourIsKeptWhereItReadsElseBlackOrWhite) {
    struct Case {
        const char* name;
        Rgb background;
        Rgb wanted;
        Rgb drawn;
    };
    // The two greys close in on the mark from both sides: #777777 at 4.48 is replaced and #767676
    // at 4.54 is kept. On mid grey white reaches only about 3.9 and black about 5.3, so black is
    // drawn.
    for (const Case& each : {
             Case{"white on the classic teal desktop reads", Rgb{0, 128, 128}, white, white},
             Case{"the 3-D highlight on a black desktop reads", black, white, white},
             Case{"white on a white desktop turns black", white, white, black},
             Case{"dark text on a black desktop turns white", black, Rgb{0, 0, 128}, white},
             Case{"a grey just short of the mark on white turns black", white,
                  Rgb{0x77, 0x77, 0x77}, black},
             Case{"a grey just past the mark on white is kept", white, Rgb{0x76, 0x76, 0x76},
                  Rgb{0x76, 0x76, 0x76}},
             Case{"white on mid grey turns black, which reads better there", Rgb{128, 128, 128},
                  white, black},
             Case{"black on a dark blue desktop turns white", Rgb{0, 0, 128}, black, white},
         }) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.drawn, readableOn(each.background, each.wanted));
    }
}

} // namespace
