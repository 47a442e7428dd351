// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <vector>

namespace toolkit {

class Control;

// The labels that stand in one row with this one (itself among them): the same
// window or frame, the same top, the same font. A view draws them in one face
// and size, so that where one caption must be condensed to fit its room, the
// labels beside it are condensed alike instead of looking like another face.
std::vector<const Control*> labelRow(const Control& label);

// The width, in twips, that a label's caption may take: its own, less what a
// control laid over its end covers (a field that starts a little inside the
// label beside it must not hide the caption's last characters).
int labelRoom(const Control& label);

} // namespace toolkit
