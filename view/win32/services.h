// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/bridged_services.h"

namespace view::win32 {

class WindowBridge;

// The screen's side of the model's services: Windows' own message boxes, wait
// cursor and folder browser.
class Services : public toolkit::BridgedServices<WindowBridge> {
public:
    explicit Services(WindowBridge*& bridge) : BridgedServices(bridge) {}

    toolkit::MessageBoxAnswer showMessageBox(const toolkit::MessageBoxRequest& request) override;
    void mousePointerChanged(toolkit::MousePointer pointer) override;
    std::optional<std::string> browseForFolder(const toolkit::Form& owner) override;
    void keepPainted() override;
    void takeBackFocus(const toolkit::Form& form) override;
};

} // namespace view::win32
