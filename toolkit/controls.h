// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

using Handler = std::function<void()>;

// Setting a text that differs from the current one runs onChange; the same text
// runs nothing.
class TextBox : public Control {
public:
    TextBox(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::TextBox, std::move(name), std::move(appearance)) {}

    const std::string& text() const { return m_text; }
    void setText(std::string text);

    Handler onChange;

private:
    std::string m_text;
};

// A drop-down list with an editable text field. Selecting an item runs onClick;
// setting the text field, adding items and clearing run nothing.
class ComboBox : public Control {
public:
    ComboBox(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::ComboBox, std::move(name), std::move(appearance)) {}

    const std::vector<std::string>& items() const { return m_items; }
    int listIndex() const { return m_listIndex; }
    const std::string& text() const { return m_text; }

    void addItem(std::string item);
    // Empties the items, the selection and the text field.
    void clear();
    void setListIndex(int index);
    void setText(std::string text);

    Handler onClick;

private:
    std::vector<std::string> m_items;
    int m_listIndex = -1;
    std::string m_text;
};

// A list of which one item can be selected; a sorted one keeps its items in the
// order Windows sorts them, ignoring letter case.
class ListBox : public Control {
public:
    ListBox(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::ListBox, std::move(name), std::move(appearance)) {}

    const std::vector<std::string>& items() const { return m_items; }
    // The item last picked, where the keyboard's cursor rests; -1 for none.
    // In a list that is not multiSelect it is the one item selected.
    int listIndex() const { return m_listIndex; }
    bool selected(int index) const;
    // In the items' order.
    std::vector<int> selectedIndices() const;

    void addItem(std::string item);
    void clear();
    // The item alone is selected (none for -1), and onClick runs: a plain
    // click, in a multi-select list too.
    void setListIndex(int index);
    // A multi-select list's user changed its selection: it becomes exactly the
    // items among `indices` (others are passed over) with the cursor on
    // `current` (-1 for none), and onClick runs once. In any other list only
    // `current` is taken, as setListIndex.
    void selectItems(const std::vector<int>& indices, int current);

    Handler onClick;
    Handler onDblClick;

private:
    bool inList(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

    std::vector<std::string> m_items;
    int m_listIndex = -1;
    std::vector<bool> m_marked; // multiSelect: item for item
};

// Ticking and unticking from code run nothing; a click of the user toggles the box
// and runs onClick.
class CheckBox : public Control {
public:
    CheckBox(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::CheckBox, std::move(name), std::move(appearance)) {}

    bool ticked() const { return m_ticked; }
    void setTicked(bool ticked);

    Handler onClick;

private:
    bool m_ticked = false;
};

// One of a group of which exactly one is selected. Selecting one that was not
// selected deselects the others silently and runs its onClick; selecting the one
// already selected runs nothing.
class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, Appearance appearance, std::string group)
        : Control(form, ControlKind::OptionButton, std::move(name), std::move(appearance)),
          m_group(std::move(group)) {}

    const std::string& group() const { return m_group; }
    bool selected() const { return m_selected; }
    void select();
    // For building a form: the initial state, without handlers.
    void setInitiallySelected(bool selected) { m_selected = selected; }

    Handler onClick;

private:
    friend class Form;
    void deselectSilently();

    std::string m_group;
    bool m_selected = false;
};

class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::CommandButton, std::move(name), std::move(appearance)) {}

    void click() {
        if (onClick)
            onClick();
    }

    Handler onClick;
};

class Label : public Control {
public:
    Label(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::Label, std::move(name), std::move(appearance)) {}
};

// A group box drawn behind the controls that lie over it; those that are its
// children move and hide with it.
class Frame : public Control {
public:
    Frame(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::Frame, std::move(name), std::move(appearance)) {}
};

// A bar that fills from 0 to `range` as something goes on; the user cannot
// change it, and changing it runs nothing.
class ProgressBar : public Control {
public:
    ProgressBar(Form& form, std::string name, Appearance appearance)
        : Control(form, ControlKind::ProgressBar, std::move(name), std::move(appearance)) {}

    static constexpr int range = 1000;

    int value() const { return m_value; }
    // Values beyond the range are held at its ends.
    void setValue(int value);

private:
    int m_value = 0;
};

} // namespace toolkit
