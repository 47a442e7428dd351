// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/label_row.h"

#include "toolkit/form.h"

namespace toolkit {

namespace {

const Font& fontOf(const Control& control) {
    const std::optional<Font>& own = control.appearance().font;
    return own ? *own : control.form().appearance().font;
}

} // namespace

std::vector<const Control*> labelRow(const Control& label) {
    if (label.kind() != ControlKind::Label)
        return {&label};
    const Appearance& look = label.appearance();
    std::vector<const Control*> row;
    for (const auto& other : label.form().controls()) {
        const Appearance& its = other->appearance();
        if (other->kind() == ControlKind::Label && its.parent == look.parent &&
            its.rect.top == look.rect.top && fontOf(*other) == fontOf(label))
            row.push_back(other.get());
    }
    return row;
}

} // namespace toolkit
