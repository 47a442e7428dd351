// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/window_bridge.h"

namespace view::win32 {

WindowBridge::WindowBridge(toolkit::Application& application, Look look)
    : FormBridge(application), m_look(look) {}

void WindowBridge::formShown(toolkit::Form& form) {
    FormWindow* window = windowOf(form.name());
    if (window == nullptr) {
        // A window kept out of the taskbar belongs to the one the user works in.
        HWND owner = nullptr;
        if (!form.appearance().showInTaskbar) {
            if (const FormWindow* active = activeWindow())
                owner = active->handle();
        }
        window = &keep(form, Owned(new FormWindow(form, application(), m_look, owner)));
    }
    // A window that only tells leaves the user's window active.
    window->show(&form == application().activeForm());
}

void WindowBridge::formUnloaded(toolkit::Form& form) {
    Owned window = takeAway(form);
    if (window == nullptr)
        return;
    window.reset();
    if (const FormWindow* active = activeWindow();
        active != nullptr && IsWindowVisible(active->handle()) != FALSE)
        SetActiveWindow(active->handle());
}

void WindowBridge::programEnded() {
    PostQuitMessage(0);
}

} // namespace view::win32
