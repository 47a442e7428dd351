// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/form_view.h"

#include "toolkit/label_row.h"
#include "toolkit/spoken_name.h"
#include "view/caption_fit.h"
#include "view/widget_class.h"
#include "view/widget_content.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalBlocker>

namespace view {

namespace {

using toolkit::Control;
using toolkit::ControlKind;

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

// Fields named by the label beside them; the other kinds carry their own words.
bool takesALabel(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::ComboBox ||
           kind == ControlKind::ListBox;
}

} // namespace

FormView::FormView(toolkit::Form& form, toolkit::Application& application, Look look)
    : QWidget(nullptr, flagsOf(form.appearance())), m_form(&form), m_application(application),
      m_look(look), m_name(form.name()), m_appearance(form.appearance()) {
    const toolkit::FormAppearance& appearance = m_appearance;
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
    // The model takes no input for the other windows meanwhile; Qt then keeps
    // the pointer and keys from them too, as a dialog does.
    if (appearance.modal)
        setWindowModality(Qt::ApplicationModal);
    build();
}

void FormView::build() {
    for (const auto& control : m_form->controls()) {
        const std::string& parentName = control->appearance().parent;
        const auto parent = m_widgets.find(parentName);
        QWidget* container = parent == m_widgets.end() ? this : parent->second;
        QWidget* widget = makeWidget(*control, container, this);
        widget->setObjectName(QString::fromStdString(control->name()));
        widget->setGeometry(m_look.pixels(control->appearance().rect));
        widget->setToolTip(QString::fromStdString(control->appearance().tooltip));
        if (control->appearance().font)
            widget->setFont(Look::font(*control->appearance().font));
        m_widgets[control->name()] = widget;
        m_order.push_back(widget);
        joinGroup(*control, widget);
        connectInput(*control, widget);
    }
    tieLabels();
    // Frames are drawn behind the controls that lie over them, a later frame
    // over an earlier one.
    const auto& controls = m_form->controls();
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if ((*control)->kind() == ControlKind::Frame)
            m_widgets[(*control)->name()]->lower();
    }
    syncAll();
}

void FormView::joinGroup(const Control& control, QWidget* widget) {
    const auto* option = dynamic_cast<const toolkit::OptionButton*>(&control);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (option == nullptr || button == nullptr)
        return;
    // Exclusive, so that a screen reader announces the pair as options of one
    // question; the model still decides which one is selected.
    QButtonGroup*& group = m_optionGroups[option->group()];
    if (group == nullptr)
        group = new QButtonGroup(this);
    group->addButton(button);
}

// A screen reader says a field's label with it, and moves from a label to the
// field it names.
void FormView::tieLabels() {
    for (const auto& control : m_form->controls()) {
        if (!takesALabel(control->kind()))
            continue;
        QWidget* field = widget(control->name());
        const Control* label = toolkit::labelOf(*control);
        if (auto* shown =
                label == nullptr ? nullptr : qobject_cast<QLabel*>(widget(label->name()))) {
            joinLabel(*field, *shown);
            shown->setBuddy(field);
        } else if (auto* combo = qobject_cast<QComboBox*>(field))
            nameByAHiddenLabel(*combo, toolkit::spokenName(*control));
    }
}

// Qt ties a field back to its label only where the two are siblings: a field
// the model places on the window, drawn within the frame that holds its label,
// is moved into that frame, where it stays in the same place on the screen.
void FormView::joinLabel(QWidget& field, const QLabel& label) {
    QWidget* frame = label.parentWidget();
    if (frame == nullptr || frame == field.parentWidget() || field.parentWidget() != this)
        return;
    const QRect inFrame(frame->mapFrom(this, field.pos()), field.size());
    if (!frame->rect().contains(inFrame))
        return;
    field.setParent(frame);
    field.move(inFrame.topLeft());
}

// Qt tells a combo box's value as its name on Linux and its label only through
// a label tied to it beside it: where the window shows none (a frame's title
// names the list), one is tied that is never drawn.
void FormView::nameByAHiddenLabel(QComboBox& combo, const std::string& name) {
    if (name.empty())
        return;
    auto* label = new QLabel(QString::fromStdString(name), combo.parentWidget());
    label->setObjectName(combo.objectName() + "_name");
    label->hide();
    label->setBuddy(&combo);
}

void FormView::syncControl(const Control& control) {
    QWidget* widget = this->widget(control.name());
    if (widget == nullptr)
        return;
    m_syncing = true;
    const QSignalBlocker blocker(widget);
    if (const std::optional<QString> caption = showContent(control, *widget))
        fitCaptionOf(control, *widget, *caption);
    widget->setVisible(control.visible());
    widget->setEnabled(control.enabled());
    if (control.kind() == ControlKind::Frame) {
        for (const auto& each : m_form->controls())
            syncReach(*each);
    } else {
        syncReach(control);
    }
    syncSpokenName(control, *widget);
    m_syncing = false;
}

// Qt calls a widget focusable by its focus policy, shown or not: a control the
// window does not show must not be offered to a screen reader as one to go to.
void FormView::syncReach(const Control& control) {
    static const char* const ownPolicy = "corvaneFocusPolicy";
    QWidget* shown = widget(control.name());
    if (shown == nullptr)
        return;
    if (!shown->property(ownPolicy).isValid())
        shown->setProperty(ownPolicy, static_cast<int>(shown->focusPolicy()));
    shown->setFocusPolicy(control.shown()
                              ? static_cast<Qt::FocusPolicy>(shown->property(ownPolicy).toInt())
                              : Qt::NoFocus);
}

void FormView::syncSpokenName(const Control& control, QWidget& widget) {
    // A label is read out by its text, and says so when the text changes; a
    // name set on it would stay fixed.
    if (control.kind() == ControlKind::Label)
        return;
    const QString name = QString::fromStdString(toolkit::spokenName(control));
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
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

} // namespace view
