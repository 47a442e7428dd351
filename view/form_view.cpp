// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/form_view.h"

#include "toolkit/controls.h"
#include "toolkit/label_row.h"
#include "view/caption_fit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace view {

namespace {

using toolkit::Control;
using toolkit::ControlKind;

// Builds the widgets for one form of the model and carries changes both ways. User input arrives
// through Qt signals, the event filter, closeEvent or focusNextPrevChild, and goes through input()
// to the application's dispatch. Model state comes back through syncControl, which finds the
// widget in m_widgets by control name. m_syncing is set while the view itself changes widgets, so
// that the events this causes are not taken for input. After detach() the form pointer is null,
// and input(), syncAll(), syncFocus() and syncPosition() do nothing.
void paint(QWidget* widget, const toolkit::Appearance& look, QPalette::ColorRole background,
           QPalette::ColorRole text) {
    QPalette palette = widget->palette();
    if (look.background) {
        palette.setColor(background, Look::colour(*look.background));
        if (background == QPalette::Window)
            palette.setColor(QPalette::Button, Look::colour(*look.background));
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

QStringList itemsOf(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items)
        list << QString::fromStdString(item);
    return list;
}

// CustomizeWindowHint turns off Qt's default title bar buttons, so that only those asked for here
// appear. A Tool window normally gets no taskbar entry of its own.
Qt::WindowFlags flagsOf(const toolkit::FormAppearance& look) {
    Qt::WindowFlags flags = look.showInTaskbar ? Qt::Window : Qt::Tool;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (look.minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (look.maximizeButton)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

// The name is copied into m_name so that formName() still answers after detach(). build() runs
// last because it needs the Look and the form pointer.
FormView::FormView(toolkit::Form& form, toolkit::Application& application, Look look)
    : QWidget(nullptr, flagsOf(form.appearance())), m_form(&form), m_application(application),
      m_look(look), m_name(form.name()) {
    const toolkit::FormAppearance& appearance = form.appearance();
    setObjectName(QString::fromStdString(m_name));
    setWindowTitle(QString::fromStdString(appearance.caption));
    const QSize client(m_look.pixels(appearance.clientWidth),
                       m_look.pixels(appearance.clientHeight));
    if (appearance.border == toolkit::BorderStyle::FixedSingle)
        setFixedSize(client);
    else
        resize(client);
    setFont(Look::font(appearance.font));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Look::colour(appearance.background));
    setPalette(palette);
    setAutoFillBackground(true);
    build();
}

void FormView::build() {
    // Order matters in this list: a frame has to come before the controls that stand in it, since
    // the container is looked up among the widgets already made.
    for (const auto& control : m_form->controls()) {
        const std::string& parentName = control->appearance().parent;
        const auto parent = m_widgets.find(parentName);
        // A parent name with no widget yet puts the control straight on the window.
        QWidget* container = parent == m_widgets.end() ? this : parent->second;
        QWidget* widget = makeWidget(*control, container);
        widget->setObjectName(QString::fromStdString(control->name()));
        widget->setGeometry(m_look.pixels(control->appearance().rect));
        widget->setToolTip(QString::fromStdString(control->appearance().tooltip));
        if (control->appearance().font)
            widget->setFont(Look::font(*control->appearance().font));
        m_widgets[control->name()] = widget;
        connectInput(*control, widget);
    }
    // Frames are drawn behind the controls that lie over them, a later frame
    // over an earlier one.
    const auto& controls = m_form->controls();
    // Each lower() sends a frame beneath its siblings, so the last one lowered ends at the bottom.
    // With frames A and B in that order, B is lowered first and A then goes under it.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if ((*control)->kind() == ControlKind::Frame)
            m_widgets[(*control)->name()]->lower();
    }
    // Values and captions are filled in only once every widget is registered, because fitting a
    // label looks up the others of its row.
    syncAll();
}

// Makes the Qt widget for a control's kind and sets what stays fixed: colours, alignment, scroll
// bars, read-only state. Text, ticks and list items are left to syncControl. The Qt parent owns
// the result. Kinds that take input get this view as event filter, so that Enter, Tab and focus
// changes reach the model.
QWidget* FormView::makeWidget(Control& control, QWidget* parent) {
    const toolkit::Appearance& look = control.appearance();
    switch (control.kind()) {
    case ControlKind::TextBox: {
        if (look.multiLine) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setReadOnly(look.readOnly);
            edit->setTabChangesFocus(true);
            edit->setVerticalScrollBarPolicy(look.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
            edit->installEventFilter(this);
            return edit;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFrame(look.border);
        edit->setAlignment(alignmentOf(look.alignment));
        edit->setReadOnly(look.readOnly);
        paint(edit, look, QPalette::Base, QPalette::Text);
        edit->installEventFilter(this);
        return edit;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        // This has to come before lineEdit() is used, which is null for a combo box that is not
        // editable.
        combo->setEditable(true);
        // Enter in the edit line must not add an item, because the list shows what the model
        // holds.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->installEventFilter(this);
        // The inner edit line receives keys and focus itself, so a filter on the combo box alone
        // would miss them.
        combo->lineEdit()->installEventFilter(this);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->installEventFilter(this);
        return list;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(parent);
        if (look.boxOnTheRight)
            box->setLayoutDirection(Qt::RightToLeft);
        paint(box, look, QPalette::Window, QPalette::WindowText);
        box->installEventFilter(this);
        return box;
    }
    case ControlKind::OptionButton: {
        auto* option = new QRadioButton(parent);
        option->setAutoExclusive(false); // the model decides which one is selected
        paint(option, look, QPalette::Window, QPalette::WindowText);
        option->installEventFilter(this);
        return option;
    }
    case ControlKind::CommandButton: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        // An underlined font marks a button that is drawn like a link: flat, with a hand cursor
        // and white text. paint() runs after this, so a foreground colour given in the model
        // replaces the white.
        if (look.font && look.font->underline) {
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, QColor(0xFF, 0xFF, 0xFF));
            button->setPalette(palette);
        }
        paint(button, look, QPalette::Button, QPalette::ButtonText);
        button->installEventFilter(this);
        return button;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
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
        // The model's bar values run on this same scale, so syncControl can hand them over
        // unconverted.
        bar->setRange(0, toolkit::ProgressBar::range);
        bar->setTextVisible(false);
        return bar;
    }
    }
    // A kind the switch does not know gets a plain widget, because build() uses the result without
    // a null test.
    return new QWidget(parent);
}

// Connects the signals that stand for user actions to input(). The lambdas hold a copy of the
// control's name rather than the control, so the control is looked up afresh in the form after
// each dispatch.
void FormView::connectInput(Control& control, QWidget* widget) {
    const std::string& name = control.name();
    using Kind = toolkit::Input::Kind;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // textEdited comes from the user only: a keystroke or a paste.
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            input(Kind::TypeText, name, text.toStdString());
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, name](const QString& text) {
            input(Kind::TypeListText, name, text.toStdString());
        });
        // activated is sent when the user picks an item, even the current one again, and not when
        // syncControl sets the index.
        connect(combo, &QComboBox::activated, this,
                [this, name](int index) { input(Kind::PickItem, name, {}, index); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QListWidget::itemClicked, this, [this, name, list](QListWidgetItem* item) {
            input(Kind::PickItem, name, {}, list->row(item));
        });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, name, list](QListWidgetItem* item) {
                    input(Kind::DoubleClick, name, {}, list->row(item));
                });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Push buttons, check boxes and option buttons all come through here. Unlike toggled,
        // clicked is not sent when setChecked() changes the state.
        connect(button, &QAbstractButton::clicked, this,
                [this, name] { input(Kind::Click, name); });
    }
}

void FormView::input(toolkit::Input::Kind kind, const std::string& control, std::string text,
                     int index) {
    // Drops what the view caused itself while syncing, and whatever still arrives after detach().
    if (m_syncing || m_form == nullptr)
        return;
    // The dispatch may unload the form and delete this window. The guarded pointer is therefore
    // tested before any member is touched again, and the form pointer after it, as the view can
    // outlive its form.
    QPointer<FormView> self(this);
    m_application.dispatch({kind, m_name, control, std::move(text), index});
    // A click may leave a box as it was, while Qt has already toggled it.
    if (self && self->m_form != nullptr) {
        if (const Control* changed = self->m_form->find(control))
            self->syncControl(*changed);
    }
}

// Copies one control's state from the model to its widget: first the content for its kind, then
// the caption fit, then visibility and enabled state. A control without a widget is left out, and
// that return comes before m_syncing is set, so the flag cannot stay on.
void FormView::syncControl(const Control& control) {
    QWidget* widget = this->widget(control.name());
    if (widget == nullptr)
        return;
    m_syncing = true;
    // The blocker silences this widget's own signals only; m_syncing covers what reaches the view
    // by other ways, such as focus events.
    const QSignalBlocker blocker(widget);
    const QString caption = QString::fromStdString(control.caption());
    if (auto* box = dynamic_cast<const toolkit::TextBox*>(&control)) {
        const QString text = QString::fromStdString(box->text());
        // Equal text is left alone because setText() moves the cursor to the end. Without the
        // test, typing in the middle of a word would throw the cursor to its end after every
        // letter.
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->text() != text)
            edit->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget);
                 plain && plain->toPlainText() != text)
            plain->setPlainText(QString(text).replace("\r\n", "\n"));
    } else if (auto* combo = dynamic_cast<const toolkit::ComboBox*>(&control)) {
        auto* qt = qobject_cast<QComboBox*>(widget);
        // The edit line is an object with its own signals, which the blocker on the combo box does
        // not hold back.
        const QSignalBlocker editBlocker(qt->lineEdit());
        const QStringList items = itemsOf(combo->items());
        QStringList shown;
        for (int i = 0; i < qt->count(); ++i)
            shown << qt->itemText(i);
        // The list is refilled only when it differs, since clear() also drops the current item.
        if (shown != items) {
            qt->clear();
            qt->addItems(items);
        }
        // Choosing the index puts that item's text in the edit line, so the model's text has to be
        // set after it. Otherwise typed text that matches no item would be lost.
        qt->setCurrentIndex(combo->listIndex());
        qt->setEditText(QString::fromStdString(combo->text()));
    } else if (auto* list = dynamic_cast<const toolkit::ListBox*>(&control)) {
        auto* qt = qobject_cast<QListWidget*>(widget);
        const QStringList items = itemsOf(list->items());
        QStringList shown;
        for (int i = 0; i < qt->count(); ++i)
            shown << qt->item(i)->text();
        // As with the combo box, an unchanged list is kept, so a mere change of selection does not
        // rebuild its items.
        if (shown != items) {
            qt->clear();
            qt->addItems(items);
        }
        qt->setCurrentRow(list->listIndex());
    } else if (auto* box = dynamic_cast<const toolkit::CheckBox*>(&control)) {
        auto* qt = qobject_cast<QCheckBox*>(widget);
        // The caption goes in before the fit, which measures the widget with the text it holds.
        qt->setText(caption);
        qt->setChecked(box->ticked());
        fitCaptionOf(control, *widget, caption);
    } else if (auto* option = dynamic_cast<const toolkit::OptionButton*>(&control)) {
        auto* qt = qobject_cast<QRadioButton*>(widget);
        qt->setText(caption);
        qt->setChecked(option->selected());
        fitCaptionOf(control, *widget, caption);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // A tall narrow button shows its caption one letter a line.
        const toolkit::Rect& rect = control.appearance().rect;
        // A button 300 wide and 900 high passes, as 900 is more than 600. Splitting at the empty
        // string gives each letter of the caption and an empty piece at both ends; trimmed()
        // removes the line breaks those leave.
        button->setText(rect.height > 2 * rect.width ? caption.split(QString()).join('\n').trimmed()
                                                     : caption);
        // The text as shown is measured, not the caption, so a button with one letter a line is
        // fitted by its widest letter.
        fitCaptionOf(control, *widget, button->text());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(caption);
        fitCaptionOf(control, *widget, caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        frame->setTitle(caption);
        fitCaptionOf(control, *widget, caption);
    } else if (auto* bar = dynamic_cast<const toolkit::ProgressBar*>(&control)) {
        qobject_cast<QProgressBar*>(widget)->setValue(bar->value());
    }
    // Hiding or disabling the widget that has the focus makes Qt pass the focus on. m_syncing is
    // still set here, so the model does not hear of a move the user never made.
    widget->setVisible(control.visible());
    widget->setEnabled(control.enabled());
    m_syncing = false;
}

void FormView::fitCaptionOf(const Control& control, QWidget& widget, const QString& shown) const {
    const std::optional<toolkit::Font>& own = control.appearance().font;
    // Each fit starts again from the model's font at full width, so a caption that has become
    // shorter gets its normal width back.
    const QFont font = Look::font(own ? *own : m_form->appearance().font);
    if (control.kind() != toolkit::ControlKind::Label) {
        fitCaption(widget, font, shown);
        return;
    }
    // The labels beside it are fitted again with it: the row keeps one font
    // whichever of its captions changed.
    std::vector<RowCaption> row;
    // During the first syncAll() the later labels of a row are still empty. The row is fitted
    // again as each gets its caption, so the last of them settles the font for all.
    for (const Control* label : toolkit::labelRow(control)) {
        auto* other =
            qobject_cast<QLabel*>(label == &control ? &widget : this->widget(label->name()));
        // A label whose widget is not found is left out of the fit instead of stopping it.
        if (other != nullptr)
            row.push_back({other, label == &control ? shown : other->text(),
                           m_look.pixels(toolkit::labelRoom(*label))});
    }
    fitRow(row, font);
}

void FormView::syncAll() {
    if (m_form == nullptr)
        return;
    for (const auto& control : m_form->controls())
        syncControl(*control);
}

// Moves the Qt focus to where the model has it. Nothing happens when the form is gone, no control
// has the focus, or the control has no widget.
void FormView::syncFocus() {
    if (m_form == nullptr || m_form->focus() == nullptr)
        return;
    // The focus is drawn (a focus rectangle on buttons and boxes) whether it came
    // by Tab, by a click or from the program: a keyboard user must see it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* target = widget(m_form->focus()->name())) {
        // setFocus() raises a FocusIn event that passes through eventFilter(); the flag keeps it
        // from going back to the model as a user's move.
        m_syncing = true;
        target->setFocus(Qt::OtherFocusReason);
        m_syncing = false;
    }
}

void FormView::activate() {
    // Qt's offscreen platform has no stacking order and warns at every raise.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
    syncFocus();
}

// Only forms that start in the centre of the screen are placed from the model's position; for
// others the position is not touched here.
void FormView::syncPosition() {
    if (m_form == nullptr ||
        m_form->appearance().startPosition != toolkit::StartPosition::CenterScreen)
        return;
    move(m_look.pixels(static_cast<int>(m_form->left())),
         m_look.pixels(static_cast<int>(m_form->top())));
}

QWidget* FormView::widget(const std::string& controlName) const {
    const auto found = m_widgets.find(controlName);
    return found == m_widgets.end() ? nullptr : found->second;
}

// Finds the control a widget belongs to by climbing its parents, stopping short of the window
// itself. The edit line inside a combo box is not in m_widgets, but its parent is, so it yields
// the combo box's name. The pointer returned is to a key of m_widgets and lasts no longer than
// that entry.
const std::string* FormView::controlOf(const QWidget* widget) const {
    for (const QWidget* candidate = widget; candidate != nullptr && candidate != this;
         candidate = candidate->parentWidget()) {
        for (const auto& [name, shown] : m_widgets) {
            if (shown == candidate)
                return &name;
        }
    }
    return nullptr;
}

// Refusing the event leaves the window on screen if the model decides to keep the form open.
void FormView::closeEvent(QCloseEvent* event) {
    // The model unloads the form; the bridge then takes this window away.
    event->ignore();
    input(toolkit::Input::Kind::CloseBox, {});
}

// Qt asks here when it wants to move the focus itself. Answering true tells it the move is dealt
// with, so its own tab order is not used and the model picks the next control.
bool FormView::focusNextPrevChild(bool next) {
    input(next ? toolkit::Input::Kind::Tab : toolkit::Input::Kind::ShiftTab, {});
    return true;
}

// Sees the events of input widgets before they do. Returning true keeps a key from the widget, so
// Enter and Tab act through the model only; focus events are reported and then go on to the
// widget.
bool FormView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            input(toolkit::Input::Kind::Enter, {});
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift with Tab usually arrives as Key_Backtab, but may also come as Key_Tab with the
            // modifier set; both mean backwards.
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            input(back ? toolkit::Input::Kind::ShiftTab : toolkit::Input::Kind::Tab, {});
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && !m_syncing) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const std::string* control = widget == nullptr ? nullptr : controlOf(widget);
        // A window that becomes active again gives the focus back to the widget that had it. The
        // model already has its focus there, so nothing is sent.
        const bool alreadyThere = m_form != nullptr && m_form->focus() != nullptr &&
                                  control != nullptr && m_form->focus()->name() == *control;
        if (control != nullptr && !alreadyThere) {
            // The name is copied because controlOf() points into m_widgets, which is destroyed
            // with this view if the dispatch closes it.
            const std::string name = *control;
            input(toolkit::Input::Kind::Focus, name);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace view
