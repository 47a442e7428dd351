// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/view_bridge.h"

#include <QCoreApplication>

namespace view {

ViewBridge::ViewBridge(toolkit::Application& application, Look look)
    : FormBridge(application), m_look(look) {}

void ViewBridge::formShown(toolkit::Form& form) {
    FormView* window = windowOf(form.name());
    if (window == nullptr)
        window = &keep(form, std::make_unique<FormView>(form, application(), m_look));
    window->syncPosition();
    if (&form != application().activeForm()) {
        // A window that only tells leaves the user's window active.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        return;
    }
    window->show();
    window->activate();
}

void ViewBridge::formUnloaded(toolkit::Form& form) {
    Owned window = takeAway(form);
    if (window == nullptr)
        return;
    window->detach();
    window->hide();
    // Qt may be inside one of this window's signals right now.
    window.release()->deleteLater();
    if (FormView* active = activeWindow(); active != nullptr && active->isVisible())
        active->activateWindow();
}

void ViewBridge::programEnded() {
    QCoreApplication::quit();
}

} // namespace view
