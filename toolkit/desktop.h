// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"

#include <memory>
#include <utility>

namespace toolkit {

// The model's application on one desktop: the screen's services, the
// application that asks them, and the bridge that draws its forms. The services
// are made first and reach the bridge, made last, through a pointer the bridge
// fills in once it stands. ScreenServices is made from a Bridge*&; Bridge from
// the application and what startBridge is given.
template <class ScreenServices, class Bridge> class Desktop {
public:
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Application& application() { return m_application; }
    Bridge& bridge() { return *m_bridge; }
    ScreenServices& services() { return m_services; }

protected:
    Desktop() = default;
    ~Desktop() = default;

    template <class... Arguments> void startBridge(Arguments&&... arguments) {
        m_bridge = std::make_unique<Bridge>(m_application, std::forward<Arguments>(arguments)...);
        m_bridgeForServices = m_bridge.get();
    }

private:
    Bridge* m_bridgeForServices = nullptr;
    ScreenServices m_services{m_bridgeForServices};
    Application m_application{m_services};
    std::unique_ptr<Bridge> m_bridge;
};

} // namespace toolkit
