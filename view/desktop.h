// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/desktop.h"
#include "view/look.h"
#include "view/qt_services.h"
#include "view/view_bridge.h"

namespace view {

// The model's application shown on this desktop: the Qt services and the bridge
// that draws every form, set up for the primary screen.
class Desktop : public toolkit::Desktop<QtServices, ViewBridge> {
public:
    Desktop();
};

} // namespace view
