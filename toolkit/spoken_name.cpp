// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/spoken_name.h"

#include "toolkit/form.h"

namespace toolkit {

namespace {

// How far above a field its heading may stand: a row's gap, not a panel's.
constexpr int headingGap = 240;

// Both comparisons are strict, so boxes that merely touch share no line: one from 0 to 300 and one
// from 300 to 600 do not.
bool sameLine(const Rect& a, const Rect& b) {
    return a.top < b.top + b.height && b.top < a.top + a.height;
}

bool sameColumns(const Rect& a, const Rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width;
}

// Edges may coincide here, so a control exactly as large as the frame still counts as within it.
bool contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

bool namedByItsCaption(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
        return false;
    default:
        return true;
    }
}

// Words parted by single spaces: frame titles are centred with runs of spaces.
std::string plainWords(std::string_view text) {
    std::string words;
    bool gap = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            // A gap is only noted here, and only after a first word; it is written when another
            // character follows. That drops blanks at both ends: "  File   list " becomes "File
            // list".
            gap = !words.empty();
            continue;
        }
        if (gap)
            words += ' ';
        gap = false;
        words += c;
    }
    return words;
}

} // namespace

// One pass keeps two candidates, the rightmost label starting left of the control on its line and
// the lowest heading above it. Ties keep the label met first.
const Control* labelOf(const Control& control) {
    const Rect own = placeInWindow(control);
    const Control* before = nullptr;
    int beforeLeft = 0;
    const Control* above = nullptr;
    int aboveBottom = 0;
    for (const auto& other : control.form().controls()) {
        if (other->kind() != ControlKind::Label || other.get() == &control)
            continue;
        const Rect its = placeInWindow(*other);
        if (sameLine(own, its) && its.left < own.left &&
            (before == nullptr || its.left > beforeLeft)) {
            before = other.get();
            beforeLeft = its.left;
        }
        const int bottom = its.top + its.height;
        // The heading must end at or above the control's top: for a top of 1000, a bottom of 800
        // is near enough, 700 is too far, and 1010 overlaps and is passed over.
        if (sameColumns(own, its) && bottom <= own.top && own.top - bottom <= headingGap &&
            (above == nullptr || bottom > aboveBottom)) {
            above = other.get();
            aboveBottom = bottom;
        }
    }
    // A label on the line wins however far to the left it stands, even against a heading directly
    // above.
    return before != nullptr ? before : above;
}

const Control* frameAround(const Control& control) {
    const Rect own = placeInWindow(control);
    const Control* around = nullptr;
    long long aroundArea = 0;
    for (const auto& other : control.form().controls()) {
        if (other->kind() != ControlKind::Frame || other.get() == &control)
            continue;
        const Rect its = placeInWindow(*other);
        // Widened before multiplying, since twips soon outgrow an int: 50000 by 50000 is 2.5
        // billion, beyond 32 signed bits.
        const long long area = static_cast<long long>(its.width) * its.height;
        if (contains(its, own) && (around == nullptr || area < aroundArea)) {
            around = other.get();
            aroundArea = area;
        }
    }
    return around;
}

std::string spokenName(const Control& control) {
    if (!control.appearance().spokenName.empty())
        return control.appearance().spokenName;
    // These kinds stop here even with an empty caption; labels and frames are searched only for
    // the kinds that show no caption of their own.
    if (namedByItsCaption(control.kind()))
        return plainWords(control.caption());
    // The first label found settles the name: if its caption is blank the result is empty, and the
    // frame is not asked.
    if (const Control* label = labelOf(control))
        return plainWords(label->caption());
    if (const Control* frame = frameAround(control))
        return plainWords(frame->caption());
    return {};
}

} // namespace toolkit
