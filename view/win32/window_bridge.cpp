// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/window_bridge.h"

namespace view::win32 {

// Mirrors the model's forms in real windows: registered as an observer of the application, it
// looks up the window of a changed form by name and passes the change on, ignoring forms that have
// none. formShown creates a window at the first showing and reuses it until formUnloaded or the
// destructor gives it to FormWindow::release. The application must outlive the bridge, which
// unregisters itself when destroyed.
WindowBridge::WindowBridge(toolkit::Application& application, Look look)
    : m_application(application), m_look(look) {
    m_application.addObserver(this);
}

WindowBridge::~WindowBridge() {
    // Unregistered first, so that no notice from the model arrives while the map is being walked
    // and its windows released.
    m_application.removeObserver(this);
    for (auto& [name, window] : m_windows)
        FormWindow::release(window);
}

FormWindow* WindowBridge::windowOf(const std::string& formName) const {
    const auto found = m_windows.find(formName);
    return found == m_windows.end() ? nullptr : found->second;
}

FormWindow* WindowBridge::activeWindow() const {
    const toolkit::Form* active = m_application.activeForm();
    return active == nullptr ? nullptr : windowOf(active->name());
}

void WindowBridge::controlChanged(toolkit::Control& control, toolkit::Property) {
    if (FormWindow* window = windowOf(control.form().name()))
        window->syncControl(control);
}

void WindowBridge::formShown(toolkit::Form& form) {
    FormWindow* window = windowOf(form.name());
    if (window == nullptr) {
        // A window kept out of the taskbar belongs to the one the user works in.
        HWND owner = nullptr;
        if (!form.appearance().showInTaskbar) {
            if (const FormWindow* active = activeWindow())
                owner = active->handle();
        }
        window = new FormWindow(form, m_application, m_look, owner);
        m_windows[form.name()] = window;
    }
    // A window that only tells leaves the user's window active.
    window->show(&form == m_application.activeForm());
}

void WindowBridge::formUnloaded(toolkit::Form& form) {
    const auto found = m_windows.find(form.name());
    if (found == m_windows.end())
        return;
    FormWindow* window = found->second;
    // Out of the map before the release, so that a lookup by name meanwhile cannot return a window
    // on its way out.
    m_windows.erase(found);
    FormWindow::release(window);
    if (const FormWindow* active = activeWindow();
        active != nullptr && IsWindowVisible(active->handle()) != FALSE)
        SetActiveWindow(active->handle());
}

void WindowBridge::formMoved(toolkit::Form& form) {
    if (FormWindow* window = windowOf(form.name()))
        window->syncPosition();
}

void WindowBridge::focusChanged(toolkit::Form& form) {
    if (FormWindow* window = windowOf(form.name()))
        window->syncFocus();
}

void WindowBridge::programEnded() {
    // Makes runMessageLoop return 0 once the messages already posted are handled.
    PostQuitMessage(0);
}

} // namespace view::win32
