// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/services.h"

#include <functional>

namespace view {

class ViewBridge;

// The screen's side of the model's services: modal Qt message boxes, the
// application's override cursor, a directory dialog.
class QtServices : public toolkit::Services {
public:
    explicit QtServices(ViewBridge*& bridge) : m_bridge(bridge) {}

    toolkit::MessageBoxAnswer showMessageBox(const toolkit::MessageBoxRequest& request) override;
    void mousePointerChanged(toolkit::MousePointer pointer) override;
    std::optional<std::string> browseForFolder(const toolkit::Form& owner) override;
    void keepPainted() override;

private:
    ViewBridge*& m_bridge;
    bool m_waiting = false;
};

} // namespace view
