// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/label_row.h"

#include "toolkit/form.h"

namespace toolkit {

namespace {

const Font& fontOf(const Control& control) {
    const std::optional<Font>& own = control.appearance().font;
    // Both branches are lvalues of the same type, so this refers to the stored font and makes no
    // temporary that would dangle.
    return own ? *own : control.form().appearance().font;
}

bool coversCaptions(ControlKind kind) {
    return kind != ControlKind::Label && kind != ControlKind::Frame;
}

} // namespace

// Each control that starts inside the room left so far cuts it back to its own left edge, so the
// leftmost one decides whatever the order. A label at 100, 1000 wide, with a field starting at 900
// has room for 800.
int labelRoom(const Control& label) {
    const Rect own = placeInWindow(label);
    int room = own.width;
    for (const auto& other : label.form().controls()) {
        if (!coversCaptions(other->kind()))
            continue;
        const Rect its = placeInWindow(*other);
        const bool sameLines = its.top < own.top + own.height && own.top < its.top + its.height;
        if (sameLines && its.left > own.left && its.left < own.left + room)
            room = its.left - own.left;
    }
    return room;
}

std::vector<const Control*> labelRow(const Control& label) {
    if (label.kind() != ControlKind::Label)
        return {&label};
    const Appearance& look = label.appearance();
    std::vector<const Control*> row;
    for (const auto& other : label.form().controls()) {
        const Appearance& its = other->appearance();
        // Comparing tops as they are stored, not as placed in the window, is enough because the
        // parents must be equal too.
        if (other->kind() == ControlKind::Label && its.parent == look.parent &&
            its.rect.top == look.rect.top && fontOf(*other) == fontOf(label))
            row.push_back(other.get());
    }
    return row;
}

} // namespace toolkit
