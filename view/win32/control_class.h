// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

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

// A command button drawn as a link: an underlined caption and nothing else.
bool isLinkStyled(const toolkit::Control& control);

// A tall narrow command button, whose caption stands one letter a line.
bool isUpright(const toolkit::Control& control);

} // namespace view::win32
