// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/control_content.h"

#include "platform/win32/wide.h"
#include "toolkit/caption_shown.h"
#include "toolkit/controls.h"

#include <commctrl.h>

#include <algorithm>

namespace view::win32 {

namespace {

using platform::win32::toWide;
using toolkit::Control;
using toolkit::ControlKind;

// Brings a native Windows control into line with the model's control: showContent chooses by kind
// what to write, and modelIndexOfSelection goes the other way, from a list's selection to the
// model's index. Texts and items are read back first and written only when they differ, because
// setting an edit control's text again would move its caret. Combo rows follow the model's order,
// while list rows may be sorted and so carry their model index as item data.
void setWindowText(HWND window, const std::wstring& text) {
    if (windowText(window) != text)
        SetWindowTextW(window, text.c_str());
}

// An edit control breaks lines only at CR LF.
std::wstring withCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a bare LF gains a CR: "a\nb\r\nc" becomes "a\r\nb\r\nc", and a pair already
        // complete is not doubled.
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            out += L'\r';
        out += text[i];
    }
    return out;
}

std::wstring itemText(HWND window, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = send(window, lengthMessage, static_cast<WPARAM>(index));
    if (length < 0)
        return {};
    // The length reported leaves out the terminating null, hence one more; the text is then cut to
    // the count really copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = send(window, textMessage, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
    return text;
}

void syncComboBox(const toolkit::ComboBox& combo, HWND window) {
    const std::vector<std::string>& items = combo.items();
    bool same = send(window, CB_GETCOUNT) == static_cast<LRESULT>(items.size());
    for (size_t i = 0; same && i < items.size(); ++i)
        same = itemText(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<int>(i)) ==
               toWide(items[i]);
    if (!same) {
        send(window, CB_RESETCONTENT);
        for (const std::string& item : items)
            send(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(item).c_str()));
    }
    // The order matters: resetting the list and setting the selection both change the edit field,
    // so the model's text goes in last.
    send(window, CB_SETCURSEL, static_cast<WPARAM>(combo.listIndex()));
    setWindowText(window, toWide(combo.text()));
}

// A sorted list box puts each item where Windows sorts it; each keeps the
// model's index as its data.
void syncListBox(const toolkit::ListBox& list, HWND window) {
    const std::vector<std::string>& items = list.items();
    const auto count = static_cast<int>(send(window, LB_GETCOUNT));
    bool same = count == static_cast<int>(items.size());
    for (int at = 0; same && at < count; ++at) {
        const auto index =
            static_cast<size_t>(send(window, LB_GETITEMDATA, static_cast<WPARAM>(at)));
        same = index < items.size() &&
               itemText(window, LB_GETTEXTLEN, LB_GETTEXT, at) == toWide(items[index]);
    }
    if (!same) {
        send(window, LB_RESETCONTENT);
        for (size_t i = 0; i < items.size(); ++i) {
            const LRESULT at =
                send(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(items[i]).c_str()));
            send(window, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
        }
    }
    int selected = -1;
    for (int at = 0; at < static_cast<int>(items.size()); ++at) {
        const LRESULT index = send(window, LB_GETITEMDATA, static_cast<WPARAM>(at));
        if (index == list.listIndex())
            selected = at;
        if (list.appearance().multiSelect)
            send(window, LB_SETSEL, list.selected(static_cast<int>(index)) ? TRUE : FALSE, at);
    }
    if (!list.appearance().multiSelect)
        send(window, LB_SETCURSEL, static_cast<WPARAM>(selected));
    else if (selected >= 0)
        send(window, LB_SETCARETINDEX, static_cast<WPARAM>(selected), FALSE);
}

} // namespace

std::wstring windowText(HWND window) {
    // One extra character for the terminating null. The reported length can exceed the real one,
    // so the text is cut to what was copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

std::wstring captionShown(const Control& control) {
    // A button breaks its lines at CR LF.
    return toWide(toolkit::captionShown(control, "\r\n"));
}

// Gives the model's index, not the row, as the two differ in a sorted list; -1 when nothing is
// selected.
int modelIndexOfSelection(HWND list) {
    const LRESULT at = send(list, LB_GETCURSEL);
    return at == LB_ERR ? -1
                        : static_cast<int>(send(list, LB_GETITEMDATA, static_cast<WPARAM>(at)));
}

int modelIndexOfCaret(HWND list) {
    if (send(list, LB_GETCOUNT) <= 0)
        return -1;
    const LRESULT at = send(list, LB_GETCARETINDEX);
    return at == LB_ERR ? -1
                        : static_cast<int>(send(list, LB_GETITEMDATA, static_cast<WPARAM>(at)));
}

std::vector<int> modelIndicesSelected(HWND list) {
    const LRESULT count = send(list, LB_GETSELCOUNT);
    if (count == LB_ERR || count <= 0)
        return {};
    std::vector<int> places(static_cast<size_t>(count));
    const LRESULT got = send(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                             reinterpret_cast<LPARAM>(places.data()));
    places.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    std::vector<int> indices;
    for (const int at : places)
        indices.push_back(static_cast<int>(send(list, LB_GETITEMDATA, static_cast<WPARAM>(at))));
    std::sort(indices.begin(), indices.end());
    return indices;
}

// The window must have been created for this control's kind, since the messages sent below mean
// something only to that window class.
void showContent(const Control& control, HWND window) {
    switch (control.kind()) {
    case ControlKind::TextBox:
        setWindowText(window,
                      withCrLf(toWide(static_cast<const toolkit::TextBox&>(control).text())));
        break;
    case ControlKind::ComboBox:
        syncComboBox(static_cast<const toolkit::ComboBox&>(control), window);
        break;
    case ControlKind::ListBox:
        syncListBox(static_cast<const toolkit::ListBox&>(control), window);
        break;
    case ControlKind::CheckBox:
        setWindowText(window, captionShown(control));
        send(window, BM_SETCHECK,
             static_cast<const toolkit::CheckBox&>(control).ticked() ? BST_CHECKED : BST_UNCHECKED);
        break;
    case ControlKind::OptionButton:
        setWindowText(window, captionShown(control));
        send(window, BM_SETCHECK,
             static_cast<const toolkit::OptionButton&>(control).selected() ? BST_CHECKED
                                                                           : BST_UNCHECKED);
        break;
    case ControlKind::CommandButton:
    case ControlKind::Label:
    case ControlKind::Frame:
        setWindowText(window, captionShown(control));
        break;
    case ControlKind::ProgressBar:
        send(window, PBM_SETPOS,
             static_cast<WPARAM>(static_cast<const toolkit::ProgressBar&>(control).value()));
        break;
    }
}

} // namespace view::win32
