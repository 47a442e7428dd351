// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/desktop.h"
#include "view/win32/look.h"
#include "view/win32/services.h"
#include "view/win32/window_bridge.h"

namespace view::win32 {

// The model's application shown on this desktop: Windows' services and the
// bridge that draws every form, set up for the primary screen, or as a screen
// of another DPI would draw it.
class Desktop : public toolkit::Desktop<Services, WindowBridge> {
public:
    Desktop() : Desktop(Look::ofScreen()) {}
    explicit Desktop(const Look& look);
};

} // namespace view::win32
