// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/control_class.h"

#include <commctrl.h>

namespace view::win32 {

namespace {

using toolkit::ControlKind;

// Every control is a sibling of every other: the ones over a frame must not be
// painted over by it.
constexpr DWORD child = WS_CHILD | WS_CLIPSIBLINGS;

DWORD alignmentOf(const toolkit::Appearance& look) {
    switch (look.alignment) {
    case toolkit::Alignment::Right:
        return ES_RIGHT;
    case toolkit::Alignment::Center:
        return ES_CENTER;
    case toolkit::Alignment::Left:
        break;
    }
    return ES_LEFT;
}

ControlClass textBox(const toolkit::Appearance& look) {
    DWORD style = child | WS_TABSTOP | alignmentOf(look);
    if (look.multiLine) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL;
        if (look.verticalScrollBar)
            style |= WS_VSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    if (look.readOnly)
        style |= ES_READONLY;
    return {WC_EDITW, style, look.border ? static_cast<DWORD>(WS_EX_CLIENTEDGE) : 0};
}

} // namespace

ControlClass controlClassOf(const toolkit::Control& control) {
    const toolkit::Appearance& look = control.appearance();
    // BS_NOTIFY: a button tells when it takes the focus, as the model must know.
    constexpr DWORD button = child | WS_TABSTOP | BS_NOTIFY;
    switch (control.kind()) {
    case ControlKind::TextBox:
        return textBox(look);
    case ControlKind::ComboBox:
        return {WC_COMBOBOXW, child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::ListBox:
        return {WC_LISTBOXW,
                child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                    (look.sorted ? static_cast<DWORD>(LBS_SORT) : 0) |
                    (look.multiSelect ? static_cast<DWORD>(LBS_EXTENDEDSEL) : 0),
                WS_EX_CLIENTEDGE};
    case ControlKind::CheckBox:
        // Not BS_AUTOCHECKBOX: the box shows what the model holds, not what
        // Windows would toggle it to.
        return {WC_BUTTONW,
                button | BS_CHECKBOX |
                    (look.boxOnTheRight ? static_cast<DWORD>(BS_LEFTTEXT | BS_RIGHTBUTTON) : 0),
                0};
    case ControlKind::OptionButton:
        return {WC_BUTTONW, button | BS_RADIOBUTTON, 0};
    case ControlKind::CommandButton:
        if (isLinkStyled(control))
            return {WC_BUTTONW, button | BS_OWNERDRAW, 0};
        return {WC_BUTTONW, button | BS_PUSHBUTTON | (isUpright(control) ? BS_MULTILINE : 0), 0};
    case ControlKind::Label:
        return {WC_STATICW,
                child | SS_NOPREFIX |
                    (look.alignment == toolkit::Alignment::Center ? SS_CENTER : SS_LEFT),
                0};
    case ControlKind::Frame:
        return {WC_BUTTONW, child | BS_GROUPBOX, 0};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, child, 0};
    }
    return {WC_STATICW, child, 0};
}

} // namespace view::win32
