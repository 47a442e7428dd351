// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <windows.h>

namespace view::win32 {

// Puts a field's label just before it in the z-order, where Windows' own
// accessible objects look for a field's name, and keeps the field drawn over
// the label where the two overlap, as it was drawn when it lay above it.
void placeLabelBefore(HWND label, HWND field);

} // namespace view::win32
