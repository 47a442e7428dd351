// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/appearance.h"

#include <string>
#include <string_view>

namespace toolkit {

class Form;

enum class ControlKind {
    TextBox,
    ComboBox,
    ListBox,
    CheckBox,
    OptionButton,
    CommandButton,
    Label,
    Frame,
    ProgressBar
};

// The properties whose changes observers are told of.
enum class Property { Text, Caption, Items, ListIndex, Value, Visible, Enabled };

// A control of a form: its name, kind, look and the state every kind has. Changes
// are reported to the form's observers; which handlers a change runs is up to
// each kind.
class Control {
public:
    Control(Form& form, ControlKind kind, std::string name, Appearance appearance);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return m_name; }
    ControlKind kind() const { return m_kind; }
    Form& form() const { return m_form; }
    const Appearance& appearance() const { return m_appearance; }

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    // Showing and hiding run no handler.
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // Visible itself and inside a visible container.
    bool shown() const;

    // A disabled control ignores the user and never takes the focus; setting it
    // runs no handler.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Labels and frames never take the focus; the others do while shown and enabled.
    bool canTakeFocus() const;

protected:
    void changed(Property property);

private:
    Form& m_form;
    ControlKind m_kind;
    std::string m_name;
    Appearance m_appearance;
    std::string m_caption;
    bool m_visible = true;
    bool m_enabled = true;
};

// The control's place in its window: the frames it stands in added up.
Rect placeInWindow(const Control& control);

// For building forms: sets a control's caption and hands the control back.
template <class T> T& captioned(T& control, std::string_view caption) {
    control.setCaption(std::string(caption));
    return control;
}

} // namespace toolkit
