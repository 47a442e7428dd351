// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/controls.h"

#include "toolkit/form.h"

#include <algorithm>
#include <cctype>

namespace toolkit {

namespace {

// An empty std::function throws std::bad_function_call when called, so an event nobody handles is
// skipped here. The setters below call this last, after storing their fields and reporting the
// changes, so a handler that reads the control back finds its new state.
void run(const Handler& handler) {
    if (handler)
        handler();
}

// Windows sorts list boxes by comparing items regardless of letter case.
bool sortsBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void TextBox::setText(std::string text) {
    // This also ends a loop: an onChange that sets the text it already finds stops here instead of
    // running itself again.
    if (text == m_text)
        return;
    m_text = std::move(text);
    changed(Property::Text);
    run(onChange);
}

void ComboBox::addItem(std::string item) {
    m_items.push_back(std::move(item));
    changed(Property::Items);
}

void ComboBox::clear() {
    m_items.clear();
    m_listIndex = -1;
    m_text.clear();
    // Reported only once all three fields are reset, so that no observer meets an index pointing
    // into an emptied list.
    changed(Property::Items);
    changed(Property::ListIndex);
    changed(Property::Text);
}

void ComboBox::setListIndex(int index) {
    // The cast keeps the comparison signed: against an unsigned size, -1 would become a huge
    // number and the call that clears the selection would be refused.
    if (index < -1 || index >= static_cast<int>(m_items.size()))
        return;
    m_listIndex = index;
    m_text = index < 0 ? std::string() : m_items[static_cast<size_t>(index)];
    changed(Property::ListIndex);
    changed(Property::Text);
    run(onClick);
}

void ComboBox::setText(std::string text) {
    m_text = std::move(text);
    // The match is exact, letter case included, and the first of equal items wins: with "a", "b",
    // "b", the text "b" gives index 1. A text found nowhere stays in the field with index -1.
    const auto match = std::find(m_items.begin(), m_items.end(), m_text);
    m_listIndex = match == m_items.end() ? -1 : static_cast<int>(match - m_items.begin());
    changed(Property::Text);
    changed(Property::ListIndex);
}

bool ListBox::selected(int index) const {
    if (!inList(index))
        return false;
    return appearance().multiSelect ? m_marked[static_cast<size_t>(index)] : index == m_listIndex;
}

std::vector<int> ListBox::selectedIndices() const {
    std::vector<int> indices;
    for (int index = 0; index < static_cast<int>(m_items.size()); ++index) {
        if (selected(index))
            indices.push_back(index);
    }
    return indices;
}

void ListBox::addItem(std::string item) {
    auto place = m_items.end();
    if (appearance().sorted)
        place = std::upper_bound(m_items.begin(), m_items.end(), item, sortsBefore);
    // Done before the insert below, which invalidates `place`. The mark goes in at the item's own
    // position, so marks of later items move along with them.
    m_marked.insert(m_marked.begin() + (place - m_items.begin()), false);
    m_items.insert(place, std::move(item));
    changed(Property::Items);
}

void ListBox::clear() {
    m_items.clear();
    m_marked.clear();
    m_listIndex = -1;
    changed(Property::Items);
    changed(Property::ListIndex);
}

void ListBox::setListIndex(int index) {
    if (index != -1 && !inList(index))
        return;
    m_listIndex = index;
    m_marked.assign(m_items.size(), false);
    if (index >= 0)
        m_marked[static_cast<size_t>(index)] = true;
    changed(Property::ListIndex);
    run(onClick);
}

void ListBox::selectItems(const std::vector<int>& indices, int current) {
    if (!appearance().multiSelect) {
        setListIndex(current);
        return;
    }
    m_marked.assign(m_items.size(), false);
    for (const int index : indices) {
        if (inList(index))
            m_marked[static_cast<size_t>(index)] = true;
    }
    // The cursor need not be on a selected item: indices {0, 2} with current 1 select two items
    // and leave the cursor between them.
    m_listIndex = inList(current) ? current : -1;
    changed(Property::ListIndex);
    run(onClick);
}

void CheckBox::setTicked(bool ticked) {
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    changed(Property::Value);
}

void OptionButton::select() {
    if (m_selected)
        return;
    // The others go first, while this button is still unselected, so observers told of their
    // change do not see it selected beside them.
    form().deselectGroup(*this);
    m_selected = true;
    changed(Property::Value);
    run(onClick);
}

void OptionButton::deselectSilently() {
    if (!m_selected)
        return;
    m_selected = false;
    changed(Property::Value);
}

void ProgressBar::setValue(int value) {
    // Clamped before the comparison, so that a full bar given 1200 counts as unchanged at 1000 and
    // reports nothing.
    value = std::clamp(value, 0, range);
    if (value == m_value)
        return;
    m_value = value;
    changed(Property::Value);
}

} // namespace toolkit
