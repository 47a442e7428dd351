// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "view/win32/look.h"
#include "view/win32/services.h"
#include "view/win32/window_bridge.h"

#include <memory>

namespace view::win32 {

// The model's application shown on this desktop: Windows' services and the
// bridge that draws every form, set up for the primary screen, or as a screen
// of another DPI would draw it.
class Desktop {
public:
    Desktop() : Desktop(Look::ofScreen()) {}
    explicit Desktop(const Look& look);

    toolkit::Application& application() { return m_application; }
    WindowBridge& bridge() { return *m_bridge; }

private:
    WindowBridge* m_bridgeForServices = nullptr;
    Services m_services{m_bridgeForServices};
    toolkit::Application m_application{m_services};
    std::unique_ptr<WindowBridge> m_bridge;
};

} // namespace view::win32
