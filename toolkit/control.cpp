// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/control.h"

#include "toolkit/form.h"

namespace toolkit {

Control::Control(Form& form, ControlKind kind, std::string name, Appearance appearance)
    : m_form(form), m_kind(kind), m_name(std::move(name)), m_appearance(std::move(appearance)) {}

void Control::setCaption(std::string caption) {
    // Setting the same value again stops here, so the form hears only of real changes.
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    changed(Property::Caption);
}

void Control::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed(Property::Visible);
}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    changed(Property::Enabled);
}

bool Control::shown() const {
    if (!m_visible)
        return false;
    if (m_appearance.parent.empty())
        return true;
    const Control* parent = m_form.find(m_appearance.parent);
    // Climbs through the containers: one hidden frame hides everything inside it. A parent name
    // the form cannot find counts as the form itself.
    return parent == nullptr || parent->shown();
}

bool Control::canTakeFocus() const {
    // Only the control's own enabled flag counts, while visibility takes in its containers.
    return m_kind != ControlKind::Label && m_kind != ControlKind::Frame &&
           m_kind != ControlKind::ProgressBar && m_enabled && shown();
}

void Control::changed(Property property) {
    m_form.controlChanged(*this, property);
}

Rect placeInWindow(const Control& control) {
    Rect place = control.appearance().rect;
    // Each rect is relative to its container, so the offsets add up: left 120 in a frame at 240
    // gives 360. The size stays the control's own, and the climb ends where no parent is found.
    for (const Control* frame = control.form().find(control.appearance().parent); frame != nullptr;
         frame = control.form().find(frame->appearance().parent)) {
        place.left += frame->appearance().rect.left;
        place.top += frame->appearance().rect.top;
    }
    return place;
}

} // namespace toolkit
