// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "toolkit/bridged_services.h"

#include <functional>

namespace view {

class ViewBridge;

// The screen's side of the model's services: modal Qt message boxes, the
// application's override cursor, a directory dialog over the prefix's drives.
class QtServices : public toolkit::BridgedServices<ViewBridge> {
public:
    explicit QtServices(ViewBridge*& bridge) : BridgedServices(bridge) {}

    // The system whose drives the folder dialog shows; without one it shows the
    // host's folders from the top.
    void showFoldersOf(const platform::System& system) { m_system = &system; }

    toolkit::MessageBoxAnswer showMessageBox(const toolkit::MessageBoxRequest& request) override;
    void mousePointerChanged(toolkit::MousePointer pointer) override;
    std::optional<std::string> browseForFolder(const toolkit::Form& owner) override;
    void keepPainted() override;
    void takeBackFocus(const toolkit::Form& form) override;

private:
    const platform::System* m_system = nullptr;
    bool m_waiting = false;
};

} // namespace view
