// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/caption_shown.h"
#include "toolkit/control.h"

#include <windows.h>

#include <string>

namespace view::win32 {

// The Windows control that draws a control of the model: its window class and
// styles. Every control is a child of its form's window; the model's frames are
// group boxes beneath the controls that lie over them.
struct ControlClass {
    std::wstring className;
    DWORD style = 0;
    DWORD exStyle = 0;
};

ControlClass controlClassOf(const toolkit::Control& control);

using toolkit::isLinkStyled;
using toolkit::isUpright;

} // namespace view::win32
