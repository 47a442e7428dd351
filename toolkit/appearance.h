// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace toolkit {

// Positions and sizes are in twips (1/1440 inch, 15 twips per pixel at 96 dpi),
// from the top left corner of the control's container.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

constexpr int twipsPerPixelAt96Dpi = 15;

struct Font {
    std::string face = "MS Sans Serif";
    double points = 8.25;
    bool bold = true;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// Colours as the classic toolkit writes them: 0x80000000 + n is system colour n.
using Colour = uint32_t;
namespace SystemColour {
constexpr Colour Desktop = 0x80000001;
constexpr Colour ButtonFace = 0x8000000F;
constexpr Colour HighlightText = 0x8000000E;
constexpr Colour ThreeDHighlight = 0x80000014;
} // namespace SystemColour

enum class Alignment { Left, Right, Center };

// How a control looks; fixed once the form is built.
struct Appearance {
    Rect rect;
    std::string parent; // empty: the form itself
    std::string tooltip;
    // What a screen reader calls the control where no label stands beside it
    // in the same container: empty, the name is found from the window.
    std::string spokenName;
    std::optional<Font> font;         // empty: the form's font
    std::optional<Colour> background; // empty: the standard colour of the kind
    std::optional<Colour> foreground;
    Alignment alignment = Alignment::Left;
    bool border = true;
    bool multiLine = false;
    bool verticalScrollBar = false;
    bool readOnly = false;
    bool boxOnTheRight = false; // check boxes whose box follows the caption
    bool sorted = false;        // list boxes
    // List boxes whose user may select more than one item: Ctrl adds to or
    // takes from the selection, Shift stretches it, as Windows' extended
    // selection does.
    bool multiSelect = false;
};

} // namespace toolkit
