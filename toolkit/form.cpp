// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/form.h"

#include "toolkit/application.h"

#include <algorithm>

namespace toolkit {

// Finds a form's controls by name, moves the focus among them and passes their changes on to the
// application's observers. The tab order and the default button are kept as names and resolved
// through find at each use, so they may be set before the controls are added. When a hidden form
// is shown, it gets a first focus before observers hear of it.
Form::Form(Application& application, std::string name, FormAppearance appearance)
    : m_application(application), m_name(std::move(name)), m_appearance(std::move(appearance)) {}

// Names are compared exactly; of two controls with the same name, the one added first is found.
Control* Form::find(std::string_view name) const {
    for (const auto& control : m_controls) {
        if (control->name() == name)
            return control.get();
    }
    return nullptr;
}

void Form::move(double left, double top) {
    m_left = left;
    m_top = top;
    m_application.notify([this](Observer& o) { o.formMoved(*this); });
}

int Form::outerWidth() const {
    return m_appearance.clientWidth + 2 * windowBorderTwips;
}

int Form::outerHeight() const {
    // The border counts twice, the caption once: a client height of 3000 gives 3000 + 120 + 330 =
    // 3450 twips.
    return m_appearance.clientHeight + 2 * windowBorderTwips + windowCaptionTwips;
}

void Form::setFocus(Control* control) {
    if (control == m_focus)
        return;
    m_focus = control;
    m_application.notify([this](Observer& o) { o.focusChanged(*this); });
}

bool Form::isTabStop(const Control& control) const {
    if (!control.canTakeFocus())
        return false;
    const auto* option = dynamic_cast<const OptionButton*>(&control);
    if (option == nullptr || option->selected())
        return true;
    // An unselected option button is a stop only while its group has none selected.
    return std::none_of(m_controls.begin(), m_controls.end(), [&](const auto& other) {
        const auto* peer = dynamic_cast<const OptionButton*>(other.get());
        return peer != nullptr && peer->group() == option->group() && peer->selected();
    });
}

void Form::focusNext(bool backwards) {
    if (m_tabOrder.empty())
        return;
    const auto count = static_cast<int>(m_tabOrder.size());
    int start = -1;
    if (m_focus != nullptr) {
        const auto at = std::find(m_tabOrder.begin(), m_tabOrder.end(), m_focus->name());
        if (at != m_tabOrder.end())
            start = static_cast<int>(at - m_tabOrder.begin());
    }
    const int step = backwards ? -1 : 1;
    // Without a starting point the index begins just outside the list, so the first step lands on
    // the first name, or on the last one when going backwards.
    int index = start < 0 ? (backwards ? count : -1) : start;
    // Tries each place at most once; if none can take the focus, it stays where it is.
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative. Backwards from 0 with four names:
        // -1 % 4 is -1, plus 4 is 3, the last place.
        index = ((index + step) % count + count) % count;
        Control* candidate = find(m_tabOrder[static_cast<size_t>(index)]);
        if (candidate != nullptr && candidate != m_focus && isTabStop(*candidate)) {
            setFocus(candidate);
            return;
        }
    }
}

CommandButton* Form::defaultButton() const {
    // Also null when the name matches no control or one of another kind.
    return m_defaultButton.empty() ? nullptr : dynamic_cast<CommandButton*>(find(m_defaultButton));
}

void Form::controlChanged(Control& control, Property property) {
    m_application.notify([&](Observer& o) { o.controlChanged(control, property); });
}

void Form::deselectGroup(const OptionButton& selected) {
    for (const auto& control : m_controls) {
        auto* option = dynamic_cast<OptionButton*>(control.get());
        // The newly selected button is left alone; select() marks it after this returns.
        if (option != nullptr && option != &selected && option->group() == selected.group())
            option->deselectSilently();
    }
}

void Form::setVisible(bool visible) {
    const bool first = visible && !m_visible;
    m_visible = visible;
    if (first) {
        if (m_focus == nullptr)
            focusNext();
        m_application.notify([this](Observer& o) { o.formShown(*this); });
    }
}

} // namespace toolkit
