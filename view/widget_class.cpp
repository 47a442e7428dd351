// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/widget_class.h"

#include "toolkit/caption_shown.h"
#include "toolkit/controls.h"
#include "view/look.h"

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

namespace view {

namespace {

using toolkit::ControlKind;

// Changes only the colours the model sets; the others stay as the widget's palette has them. The
// caller names the two palette roles its kind of widget draws with, such as Base and Text for an
// edit field.
void paint(QWidget* widget, const toolkit::Appearance& look, QPalette::ColorRole background,
           QPalette::ColorRole text) {
    QPalette palette = widget->palette();
    if (look.background) {
        palette.setColor(background, Look::colour(*look.background));
        // Parts drawn in the button role then match the surface around them.
        if (background == QPalette::Window)
            palette.setColor(QPalette::Button, Look::colour(*look.background));
        // Qt leaves a child widget's background unfilled by default, so a label would let its
        // parent show through.
        widget->setAutoFillBackground(true);
    }
    if (look.foreground)
        palette.setColor(text, Look::colour(*look.foreground));
    widget->setPalette(palette);
}

Qt::Alignment alignmentOf(toolkit::Alignment alignment) {
    switch (alignment) {
    case toolkit::Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case toolkit::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case toolkit::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* textBox(const toolkit::Appearance& look, QWidget* parent, QObject* keyFilter) {
    if (look.multiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(look.readOnly);
        // Otherwise Tab would be typed into the text and the keyboard could not leave the box with
        // it.
        edit->setTabChangesFocus(true);
        // Fixed either way, in place of Qt's default of showing the bar as needed.
        edit->setVerticalScrollBarPolicy(look.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
        edit->installEventFilter(keyFilter);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(look.border);
    edit->setAlignment(alignmentOf(look.alignment));
    edit->setReadOnly(look.readOnly);
    paint(edit, look, QPalette::Base, QPalette::Text);
    edit->installEventFilter(keyFilter);
    return edit;
}

QWidget* commandButton(const toolkit::Control& control, QWidget* parent, QObject* keyFilter) {
    auto* button = new QPushButton(parent);
    // Inside a QDialog, push buttons are auto-default unless told otherwise, and Enter would press
    // the focused one.
    button->setAutoDefault(false);
    if (toolkit::isLinkStyled(control)) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        QPalette palette = button->palette();
        // White is set before paint() runs, so a foreground colour from the model still replaces
        // it.
        palette.setColor(QPalette::ButtonText, QColor(0xFF, 0xFF, 0xFF));
        button->setPalette(palette);
    }
    paint(button, control.appearance(), QPalette::Button, QPalette::ButtonText);
    button->installEventFilter(keyFilter);
    return button;
}

} // namespace

// The parent owns the widget returned. It carries look and behaviour only; showContent fills in
// captions, items and values. Labels, frames and progress bars get no key filter.
QWidget* makeWidget(const toolkit::Control& control, QWidget* parent, QObject* keyFilter) {
    const toolkit::Appearance& look = control.appearance();
    switch (control.kind()) {
    case ControlKind::TextBox:
        return textBox(look, parent, keyFilter);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        // This also creates the line edit used below; lineEdit() is null while a combo is not
        // editable.
        combo->setEditable(true);
        // By default Enter would add the typed text to the list, which would then differ from the
        // model's items.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->installEventFilter(keyFilter);
        // A filter sees only events sent to the object it is installed on, and the edit field is a
        // separate child widget.
        combo->lineEdit()->installEventFilter(keyFilter);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        if (look.multiSelect)
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->installEventFilter(keyFilter);
        return list;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(parent);
        // Right-to-left layout moves the box to the right of its caption.
        if (look.boxOnTheRight)
            box->setLayoutDirection(Qt::RightToLeft);
        paint(box, look, QPalette::Window, QPalette::WindowText);
        box->installEventFilter(keyFilter);
        return box;
    }
    case ControlKind::OptionButton: {
        auto* option = new QRadioButton(parent);
        paint(option, look, QPalette::Window, QPalette::WindowText);
        option->installEventFilter(keyFilter);
        return option;
    }
    case ControlKind::CommandButton:
        return commandButton(control, parent, keyFilter);
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        // Center also centres the text vertically; otherwise it starts at the top left.
        label->setAlignment(look.alignment == toolkit::Alignment::Center
                                ? Qt::AlignCenter
                                : Qt::AlignLeft | Qt::AlignTop);
        paint(label, look, QPalette::Window, QPalette::WindowText);
        return label;
    }
    case ControlKind::Frame: {
        auto* frame = new QGroupBox(parent);
        paint(frame, look, QPalette::Window, QPalette::WindowText);
        return frame;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        // Sharing the model's range lets showContent pass value() on unscaled; QProgressBar
        // ignores values outside its range.
        bar->setRange(0, toolkit::ProgressBar::range);
        bar->setTextVisible(false);
        return bar;
    }
    }
    // A kind no case handles gets an empty widget, so the result is never null.
    return new QWidget(parent);
}

} // namespace view
