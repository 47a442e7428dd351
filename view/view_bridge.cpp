// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/view_bridge.h"

#include <QCoreApplication>

namespace view {

// Mirrors the model's forms as Qt windows by observing the application. A form's window is made
// when it is first shown, kept in m_views under the form's name and dropped when the form unloads;
// a change to a form without a window is ignored.
ViewBridge::ViewBridge(toolkit::Application& application, Look look)
    : m_application(application), m_look(look) {
    m_application.addObserver(this);
}

ViewBridge::~ViewBridge() {
    // Unregistered first, so that no notice can reach a window already deleted.
    m_application.removeObserver(this);
    for (auto& [name, window] : m_views)
        delete window;
}

FormView* ViewBridge::windowOf(const std::string& formName) const {
    const auto found = m_views.find(formName);
    return found == m_views.end() ? nullptr : found->second;
}

FormView* ViewBridge::activeWindow() const {
    const toolkit::Form* active = m_application.activeForm();
    return active == nullptr ? nullptr : windowOf(active->name());
}

// The property is ignored: whatever changed, the window syncs the whole control.
void ViewBridge::controlChanged(toolkit::Control& control, toolkit::Property) {
    if (FormView* window = windowOf(control.form().name()))
        window->syncControl(control);
}

void ViewBridge::formShown(toolkit::Form& form) {
    FormView* window = windowOf(form.name());
    if (window == nullptr) {
        window = new FormView(form, m_application, m_look);
        m_views[form.name()] = window;
    }
    // Placed before it is shown, so it does not appear elsewhere and then jump.
    window->syncPosition();
    if (&form != m_application.activeForm()) {
        // A window that only tells leaves the user's window active.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        return;
    }
    window->show();
    window->activate();
}

void ViewBridge::formUnloaded(toolkit::Form& form) {
    const auto found = m_views.find(form.name());
    if (found == m_views.end())
        return;
    FormView* window = found->second;
    // Out of the map before anything else, so lookups no longer find the closing window and
    // showing the form again makes a new one.
    m_views.erase(found);
    window->detach();
    window->hide();
    // Qt may be inside one of this window's signals right now.
    window->deleteLater();
    // Activation returns to the model's active form, if its window is on screen.
    if (FormView* active = activeWindow(); active != nullptr && active->isVisible())
        active->activateWindow();
}

void ViewBridge::formMoved(toolkit::Form& form) {
    if (FormView* window = windowOf(form.name()))
        window->syncPosition();
}

void ViewBridge::focusChanged(toolkit::Form& form) {
    if (FormView* window = windowOf(form.name()))
        window->syncFocus();
}

void ViewBridge::programEnded() {
    QCoreApplication::quit();
}

} // namespace view
