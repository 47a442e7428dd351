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
            // A window shown as the active one is the model's active form
            // already: its owner is the one the user was working in.
            const FormWindow* active = activeWindow();
            if (active == nullptr)
                active = FormWindow::of(GetActiveWindow());
            if (active != nullptr)
                owner = active->handle();
        }
        window = &keep(form, Owned(new FormWindow(form, application(), m_look, owner)));
        // A question keeps the window it asks for from the user, as a dialog
        // box disables its owner, until it goes.
        if (form.appearance().modal && owner != nullptr)
            EnableWindow(owner, FALSE);
    }
    // A window that only tells leaves the user's window active.
    window->show(&form == application().activeForm());
}

void WindowBridge::formUnloaded(toolkit::Form& form) {
    Owned window = takeAway(form);
    if (window == nullptr)
        return;
    // The owner takes input again before the question goes, so that Windows
    // activates it rather than some other program's window.
    if (form.appearance().modal) {
        if (HWND owner = GetWindow(window->handle(), GW_OWNER); owner != nullptr)
            EnableWindow(owner, TRUE);
    }
    window.reset();
    if (const FormWindow* active = activeWindow();
        active != nullptr && IsWindowVisible(active->handle()) != FALSE)
        SetActiveWindow(active->handle());
}

void WindowBridge::programEnded() {
    // Makes runMessageLoop return 0 once the messages already posted are handled.
    PostQuitMessage(0);
}

} // namespace view::win32
