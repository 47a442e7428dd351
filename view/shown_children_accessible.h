// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace view {

// A window or a frame as a screen reader walks it: the child controls it shows,
// in the order the model lists them, which is the order the window is read in.
// Qt's own interfaces list every child widget, hidden or not, in the order
// they are stacked. What a child says of itself stays Qt's.
class ShownChildrenAccessible : public QAccessibleWidget {
public:
    ShownChildrenAccessible(QWidget* container, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;

private:
    QList<QWidget*> shownChildren() const;
};

} // namespace view
