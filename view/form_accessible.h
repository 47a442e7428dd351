// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace view {

// Makes screen readers see each form's window as what it is: the program's
// frame, a dialog, or a status window read out as it changes. Without it Qt
// reports a plain widget, which screen readers pass over as filler.
void installFormAccessibility();

} // namespace view
