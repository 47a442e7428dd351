// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/form_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>

// How a form's window hands the user's input to the model: each widget's
// signals, the keys the model handles itself, the focus and the close box.
namespace view {

using toolkit::Control;

void FormView::connectInput(Control& control, QWidget* widget) {
    const std::string& name = control.name();
    using Kind = toolkit::Input::Kind;
    // Changes are taken as they land, not as keys or clicks come: a screen
    // reader sets a text or toggles an option without either. The view's own
    // updates are made with the widget's signals blocked.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            input(Kind::TypeText, name, text.toStdString());
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo->lineEdit(), &QLineEdit::textChanged, this,
                [this, name](const QString& text) {
                    input(Kind::TypeListText, name, text.toStdString());
                });
        connect(combo, &QComboBox::activated, this,
                [this, name](int index) { input(Kind::PickItem, name, {}, index); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget);
               list != nullptr && control.appearance().multiSelect) {
        // Ctrl and Shift make the selection as they press, keys as they move:
        // each change is the whole selection, and no click narrows it after.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, name, list] {
            std::vector<int> rows;
            for (const QListWidgetItem* item : list->selectedItems())
                rows.push_back(list->row(item));
            std::sort(rows.begin(), rows.end());
            input(Kind::SelectItems, name, {}, list->currentRow(), rows);
        });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, name, list](QListWidgetItem* item) {
                    input(Kind::DoubleClick, name, {}, list->row(item));
                });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // The keys move the selection with no click: the model must hear each
        // move as a pick. A press of the pointer moves it too, and its click
        // follows, which is the pick (a click on the selected row is one too).
        // The row selected, not the current one: a screen reader selects a
        // row through the list's table and leaves the current row where it was.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, name, list] {
            if (m_pointerOnList)
                return;
            const QList<QListWidgetItem*> selected = list->selectedItems();
            input(Kind::PickItem, name, {},
                  selected.isEmpty() ? list->currentRow() : list->row(selected.front()));
        });
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, [this, name, list](QListWidgetItem* item) {
            input(Kind::PickItem, name, {}, list->row(item));
        });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, name, list](QListWidgetItem* item) {
                    input(Kind::DoubleClick, name, {}, list->row(item));
                });
    } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        // Only becoming selected is a click to the model: clicking the
        // selected option changes nothing.
        connect(option, &QRadioButton::toggled, this, [this, name](bool selected) {
            if (selected)
                input(Kind::Click, name);
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        connect(box, &QCheckBox::toggled, this, [this, name] { input(Kind::Click, name); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this,
                [this, name] { input(Kind::Click, name); });
    }
}

void FormView::input(toolkit::Input::Kind kind, const std::string& control, std::string text,
                     int index, std::vector<int> indices) {
    if (m_syncing || m_form == nullptr)
        return;
    QPointer<FormView> self(this);
    m_application.dispatch({kind, m_name, control, std::move(text), index, std::move(indices)});
    // A click may leave a box as it was, while Qt has already toggled it.
    if (self && self->m_form != nullptr) {
        if (const Control* changed = self->m_form->find(control))
            self->syncControl(*changed);
    }
}

void FormView::closeEvent(QCloseEvent* event) {
    // The model unloads the form; the bridge then takes this window away.
    event->ignore();
    input(toolkit::Input::Kind::CloseBox, {});
}

bool FormView::focusNextPrevChild(bool next) {
    input(next ? toolkit::Input::Kind::Tab : toolkit::Input::Kind::ShiftTab, {});
    return true;
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            input(toolkit::Input::Kind::Enter, {});
            return true;
        }
        if (key->key() == Qt::Key_Escape && m_appearance.closesOnEscape) {
            input(toolkit::Input::Kind::Escape, {});
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            input(back ? toolkit::Input::Kind::ShiftTab : toolkit::Input::Kind::Tab, {});
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_pointerOnList = qobject_cast<QListWidget*>(watched->parent()) != nullptr;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_pointerOnList = false;
    if (event->type() == QEvent::FocusIn && !m_syncing) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const std::string* control = widget == nullptr ? nullptr : controlOf(widget);
        const bool alreadyThere = m_form != nullptr && m_form->focus() != nullptr &&
                                  control != nullptr && m_form->focus()->name() == *control;
        if (control != nullptr && !alreadyThere) {
            const std::string name = *control;
            input(toolkit::Input::Kind::Focus, name);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace view
