// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form_bridge.h"
#include "view/win32/form_window.h"

namespace view::win32 {

// A window is freed once Windows is done with its messages.
struct ReleaseWindow {
    void operator()(FormWindow* window) const { FormWindow::release(window); }
};

// Keeps one window per shown form of the model and mirrors every change the
// model makes onto it.
class WindowBridge : public toolkit::FormBridge<FormWindow, ReleaseWindow> {
public:
    WindowBridge(toolkit::Application& application, Look look);

    void formShown(toolkit::Form& form) override;
    void formUnloaded(toolkit::Form& form) override;
    void programEnded() override;

private:
    Look m_look;
};

} // namespace view::win32
