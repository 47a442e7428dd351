// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/shown_children_accessible.h"

#include "view/form_view.h"

namespace view {

namespace {

// The controls' widgets in the model's order, then any other widget the
// container holds (none the window shows, so far), as Qt would list it.
QList<QWidget*> inReadingOrder(const QWidget& container) {
    QList<QWidget*> ordered;
    if (const auto* form = dynamic_cast<const FormView*>(container.window())) {
        for (QWidget* widget : form->widgetsInOrder()) {
            if (widget->parentWidget() == &container)
                ordered.append(widget);
        }
    }
    for (QObject* object : container.children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget != nullptr && !widget->isWindow() && !ordered.contains(widget))
            ordered.append(widget);
    }
    return ordered;
}

} // namespace

ShownChildrenAccessible::ShownChildrenAccessible(QWidget* container, QAccessible::Role role)
    : QAccessibleWidget(container, role) {}

// A control the window hides is not there for the user: a screen reader that
// lists it, even as invisible, offers it to be read and gone to.
QList<QWidget*> ShownChildrenAccessible::shownChildren() const {
    QList<QWidget*> shown = inReadingOrder(*widget());
    shown.removeIf([](const QWidget* child) { return child->isHidden(); });
    return shown;
}

int ShownChildrenAccessible::childCount() const {
    return static_cast<int>(shownChildren().size());
}

QAccessibleInterface* ShownChildrenAccessible::child(int index) const {
    const QList<QWidget*> shown = shownChildren();
    if (index < 0 || index >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int ShownChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr)
        return -1;
    return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}

// A frame's title names what it holds, as Qt's own frames tell it: for the
// controls a screen reader can reach.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
ShownChildrenAccessible::relations(QAccessible::Relation match) const {
    auto related = QAccessibleWidget::relations(match);
    if (role() != QAccessible::Grouping || !(match & QAccessible::Labelled) ||
        text(QAccessible::Name).isEmpty())
        return related;
    for (QWidget* child : shownChildren()) {
        if (QAccessibleInterface* held = QAccessible::queryAccessibleInterface(child))
            related.append({held, QAccessible::Labelled});
    }
    return related;
}

} // namespace view
