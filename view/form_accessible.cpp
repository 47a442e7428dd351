// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/form_accessible.h"

#include "toolkit/form.h"
#include "view/form_view.h"
#include "view/shown_children_accessible.h"

#include <QGroupBox>

namespace view {

namespace {

QAccessible::Role roleOf(const toolkit::FormAppearance& look) {
    if (look.statusWindow)
        return QAccessible::AlertMessage;
    return look.showInTaskbar ? QAccessible::Window : QAccessible::Dialog;
}

// A control of one of our windows whose Qt interface would tell a screen
// reader more than the window shows; null for the rest, which Qt's own serve.
QAccessibleInterface* controlAccessible(QWidget& widget) {
    if (auto* frame = qobject_cast<QGroupBox*>(&widget); frame != nullptr && !frame->isCheckable())
        return new ShownChildrenAccessible(frame, QAccessible::Grouping);
    return nullptr;
}

QAccessibleInterface* formAccessible(const QString& /*className*/, QObject* object) {
    if (auto* view = dynamic_cast<FormView*>(object))
        return new ShownChildrenAccessible(view, roleOf(view->appearance()));
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || dynamic_cast<FormView*>(widget->window()) == nullptr)
        return nullptr;
    return controlAccessible(*widget);
}

} // namespace

void installFormAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(formAccessible);
    installed = true;
}

} // namespace view
