// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <windows.h>

namespace view::win32 {

// Tab, Shift+Tab and Enter pressed in one of the model's windows go to the model,
// which owns the tab order and the default button, instead of to the control,
// and so does Escape in a window the model closes with it (elsewhere it stays
// the control's, which closes a dropped-down list with it); true when the key
// was the model's.
bool routeKeyToModel(const MSG& message);

// The program's message loop, until the model ends the program; its exit code.
int runMessageLoop();

// Handles every message waiting now, as the loop would.
void handleWaitingMessages();

} // namespace view::win32
