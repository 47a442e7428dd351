// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "view/win32/form_window.h"

#include <map>
#include <string>

namespace view::win32 {

// Keeps one window per shown form of the model and mirrors every change the
// model makes onto it.
class WindowBridge : public toolkit::Observer {
public:
    WindowBridge(toolkit::Application& application, Look look);
    ~WindowBridge() override;
    WindowBridge(const WindowBridge&) = delete;
    WindowBridge& operator=(const WindowBridge&) = delete;

    void controlChanged(toolkit::Control& control, toolkit::Property property) override;
    void formShown(toolkit::Form& form) override;
    void formUnloaded(toolkit::Form& form) override;
    void formMoved(toolkit::Form& form) override;
    void focusChanged(toolkit::Form& form) override;
    void programEnded() override;

    FormWindow* windowOf(const std::string& formName) const;
    // The window of the model's active form, owner of message boxes.
    FormWindow* activeWindow() const;

private:
    toolkit::Application& m_application;
    Look m_look;
    std::map<std::string, FormWindow*, std::less<>> m_windows;
};

} // namespace view::win32
