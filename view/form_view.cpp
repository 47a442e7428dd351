// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/form_view.h"

#include "toolkit/label_row.h"
#include "view/caption_fit.h"
#include "view/widget_class.h"
#include "view/widget_content.h"

#include <QGuiApplication>
#include <QLabel>
#include <QSignalBlocker>

namespace view {

namespace {

using toolkit::Control;
using toolkit::ControlKind;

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
        connectInput(*control, widget);
    }
    // Frames are drawn behind the controls that lie over them, a later frame
    // over an earlier one.
    const auto& controls = m_form->controls();
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if ((*control)->kind() == ControlKind::Frame)
            m_widgets[(*control)->name()]->lower();
    }
    syncAll();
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
    m_syncing = false;
}

void FormView::fitCaptionOf(const Control& control, QWidget& widget, const QString& shown) const {
    const std::optional<toolkit::Font>& own = control.appearance().font;
    const QFont font = Look::font(own ? *own : m_form->appearance().font);
    if (control.kind() != toolkit::ControlKind::Label) {
        fitCaption(widget, font, shown);
        return;
    }
    // The labels beside it are fitted again with it: the row keeps one font
    // whichever of its captions changed.
    std::vector<RowCaption> row;
    for (const Control* label : toolkit::labelRow(control)) {
        auto* other =
            qobject_cast<QLabel*>(label == &control ? &widget : this->widget(label->name()));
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

void FormView::syncFocus() {
    if (m_form == nullptr || m_form->focus() == nullptr)
        return;
    // The focus is drawn (a focus rectangle on buttons and boxes) whether it came
    // by Tab, by a click or from the program: a keyboard user must see it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* target = widget(m_form->focus()->name())) {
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
