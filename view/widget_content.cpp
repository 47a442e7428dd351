// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/widget_content.h"

#include "toolkit/caption_shown.h"
#include "toolkit/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace view {

namespace {

QStringList itemsOf(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items)
        list << QString::fromStdString(item);
    return list;
}

void showText(const toolkit::TextBox& box, QWidget& widget) {
    const QString text = QString::fromStdString(box.text());
    if (auto* edit = qobject_cast<QLineEdit*>(&widget); edit && edit->text() != text)
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget);
             plain && plain->toPlainText() != text)
        plain->setPlainText(QString(text).replace("\r\n", "\n"));
}

void showItems(const toolkit::ComboBox& combo, QComboBox& qt) {
    const QSignalBlocker editBlocker(qt.lineEdit());
    const QStringList items = itemsOf(combo.items());
    QStringList shown;
    for (int i = 0; i < qt.count(); ++i)
        shown << qt.itemText(i);
    if (shown != items) {
        qt.clear();
        qt.addItems(items);
    }
    qt.setCurrentIndex(combo.listIndex());
    qt.setEditText(QString::fromStdString(combo.text()));
}

void showItems(const toolkit::ListBox& list, QListWidget& qt) {
    const QStringList items = itemsOf(list.items());
    QStringList shown;
    for (int i = 0; i < qt.count(); ++i)
        shown << qt.item(i)->text();
    if (shown != items) {
        qt.clear();
        qt.addItems(items);
    }
    if (list.appearance().multiSelect) {
        // Each row as the model selects it, the cursor on its last pick
        // without selecting anything more.
        for (int row = 0; row < qt.count(); ++row)
            qt.item(row)->setSelected(list.selected(row));
        const QModelIndex cursor =
            list.listIndex() < 0 ? QModelIndex() : qt.model()->index(list.listIndex(), 0);
        qt.selectionModel()->setCurrentIndex(cursor, QItemSelectionModel::NoUpdate);
        return;
    }
    // The keyboard's cursor rests where the model's selection is. With none,
    // the view is told so: it would otherwise put its cursor on the first row
    // as it takes the focus, which a screen reader announces as picked.
    if (list.listIndex() < 0)
        qt.setCurrentIndex(QModelIndex());
    else
        qt.setCurrentRow(list.listIndex());
}

// An exclusive group keeps one of its buttons selected; the model may select
// none, and moves the selection one button at a time.
void showSelected(bool selected, QRadioButton& option) {
    QButtonGroup* group = option.group();
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    option.setChecked(selected);
    if (exclusive)
        group->setExclusive(true);
}

} // namespace

std::optional<QString> showContent(const toolkit::Control& control, QWidget& widget) {
    const QSignalBlocker blocker(&widget);
    const QString caption = QString::fromStdString(control.caption());
    if (auto* box = dynamic_cast<const toolkit::TextBox*>(&control)) {
        showText(*box, widget);
    } else if (auto* combo = dynamic_cast<const toolkit::ComboBox*>(&control)) {
        showItems(*combo, *qobject_cast<QComboBox*>(&widget));
    } else if (auto* list = dynamic_cast<const toolkit::ListBox*>(&control)) {
        showItems(*list, *qobject_cast<QListWidget*>(&widget));
    } else if (auto* box = dynamic_cast<const toolkit::CheckBox*>(&control)) {
        auto* qt = qobject_cast<QCheckBox*>(&widget);
        qt->setText(caption);
        qt->setChecked(box->ticked());
        return caption;
    } else if (auto* option = dynamic_cast<const toolkit::OptionButton*>(&control)) {
        auto* qt = qobject_cast<QRadioButton*>(&widget);
        qt->setText(caption);
        showSelected(option->selected(), *qt);
        return caption;
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        button->setText(QString::fromStdString(toolkit::captionShown(control, "\n")));
        return button->text();
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(caption);
        return caption;
    } else if (auto* frame = qobject_cast<QGroupBox*>(&widget)) {
        frame->setTitle(caption);
        return caption;
    } else if (auto* bar = dynamic_cast<const toolkit::ProgressBar*>(&control)) {
        qobject_cast<QProgressBar*>(&widget)->setValue(bar->value());
    }
    return std::nullopt;
}

} // namespace view
