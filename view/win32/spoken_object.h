// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <windows.h>

#include <string>

namespace view::win32 {

// What a screen reader is told of a window: the model's name for it and the
// system's role for its kind.
struct Speech {
    std::wstring name;
    long role;
};

// The system's role (ROLE_SYSTEM_*) for a control of the model's kind.
long systemRoleOf(toolkit::ControlKind kind);

// Answers WM_GETOBJECT for `objectId` of `window`: Windows' own object for it,
// named and given its role as `speech` says. Buttons, check boxes and option
// buttons do their default action as a click of the user's, and a field that
// may be typed into takes a value as typed text, so that what a screen reader
// does runs the model's handlers as the user's own input does. 0 where Windows'
// own object cannot be made.
LRESULT answerSpokenObject(HWND window, WPARAM flags, LONG objectId, Speech speech);

} // namespace view::win32
