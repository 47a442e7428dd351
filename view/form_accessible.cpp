// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/form_accessible.h"

#include "toolkit/form.h"
#include "view/form_view.h"

#include <QAccessibleWidget>

namespace view {

namespace {

QAccessible::Role roleOf(const toolkit::FormAppearance& look) {
    if (look.statusWindow)
        return QAccessible::AlertMessage;
    return look.showInTaskbar ? QAccessible::Window : QAccessible::Dialog;
}

QAccessibleInterface* formAccessible(const QString& /*className*/, QObject* object) {
    auto* view = dynamic_cast<FormView*>(object);
    if (view == nullptr)
        return nullptr;
    return new QAccessibleWidget(view, roleOf(view->appearance()));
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
