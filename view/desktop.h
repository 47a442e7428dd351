// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "view/look.h"
#include "view/qt_services.h"
#include "view/view_bridge.h"

#include <memory>

namespace view {

// The model's application shown on this desktop: the Qt services and the bridge
// that draws every form, set up for the primary screen.
class Desktop {
public:
    Desktop();

    toolkit::Application& application() { return m_application; }
    ViewBridge& bridge() { return *m_bridge; }
    QtServices& services() { return m_services; }

private:
    ViewBridge* m_bridgeForServices = nullptr;
    QtServices m_services{m_bridgeForServices};
    toolkit::Application m_application{m_services};
    std::unique_ptr<ViewBridge> m_bridge;
};

} // namespace view
