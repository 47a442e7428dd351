// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/form_window.h"

#include "platform/win32/wide.h"
#include "toolkit/controls.h"
#include "toolkit/spoken_name.h"
#include "view/win32/control_class.h"
#include "view/win32/control_content.h"
#include "view/win32/group_box.h"
#include "view/win32/label_order.h"
#include "view/win32/spoken_object.h"

#include <commctrl.h>
#include <oleacc.h>
#include <uxtheme.h>

namespace view::win32 {

namespace {

using platform::win32::toWide;
using toolkit::Control;
using toolkit::ControlKind;
using Kind = toolkit::Input::Kind;

// Draws one form of the model as a window with a child control for each of the model's, and
// reports what the user does. User input runs from procedure through handle and command to input,
// which dispatches it to the application; the sync methods go the other way and write the model's
// state into the controls. m_syncing is set during such writes, so that the notifications they
// cause are not taken for input. Since a dispatched input may unload the form, m_depth counts the
// calls in progress and a released window is deleted only when it falls to 0.
constexpr wchar_t formClass[] = L"CorvaneForm";
// Counting from 1000 keeps clear of IDOK (1) and IDCANCEL (2); command finds a control by its
// handle, not by this id.
constexpr int firstControlId = 1000;

// Zero means not registered yet: of then knows no window can be ours, and a failed registration is
// tried again by the next window.
ATOM& formClassAtom() {
    static ATOM atom = 0;
    return atom;
}

// WS_VISIBLE is left out, so the window stays hidden until show.
DWORD formStyle(const toolkit::FormAppearance& look) {
    // Not WS_CLIPCHILDREN: a group box paints only its line and caption, and the
    // window must paint what the box encloses.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (look.border == toolkit::BorderStyle::Sizable)
        style |= WS_THICKFRAME;
    if (look.minimizeButton)
        style |= WS_MINIMIZEBOX;
    if (look.maximizeButton)
        style |= WS_MAXIMIZEBOX;
    return style;
}

// A control a screen reader names after its label, having no caption of its own.
bool isField(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::ComboBox ||
           kind == ControlKind::ListBox;
}

} // namespace

// The name is copied, as formName must still answer after release has cleared m_form.
FormWindow::FormWindow(toolkit::Form& form, toolkit::Application& application, Look look,
                       HWND owner)
    : m_form(&form), m_application(application), m_look(look), m_name(form.name()) {
    if (formClassAtom() == 0) {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The program's icon where it has one; the tests have none.
        type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
        type.lpszClassName = formClass;
        formClassAtom() = RegisterClassExW(&type);
    }
    const toolkit::FormAppearance& appearance = form.appearance();
    const DWORD style = formStyle(appearance);
    RECT outer{0, 0, m_look.pixels(appearance.clientWidth), m_look.pixels(appearance.clientHeight)};
    // The model gives the client size, and this adds caption and borders around it. With borders
    // of 8, a client width of 400 becomes left -8 and right 408, so the width to ask for is right
    // - left, 416.
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    // The result is not kept: procedure stores the handle in m_window on WM_NCCREATE, since
    // messages arrive before this call returns.
    CreateWindowExW(0, formClass, toWide(appearance.caption).c_str(), style, CW_USEDEFAULT,
                    CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, owner,
                    nullptr, GetModuleHandleW(nullptr), this);
    if (m_window == nullptr)
        return;
    build();
    // The focus is drawn whether it came by Tab, by a click or from the program:
    // a keyboard user must see it.
    send(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL));
    syncPosition();
}

FormWindow::~FormWindow() {
    if (m_window != nullptr) {
        // DestroyWindow sends messages of its own. With the pointer cleared they get the default
        // handling; otherwise procedure would use a half-destroyed object and, if it was released,
        // delete it twice.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

FormWindow* FormWindow::of(HWND window) {
    // The class is checked before the user data is read, because another window may keep anything
    // there and the cast would be wrong.
    if (window == nullptr || formClassAtom() == 0 ||
        GetClassLongPtrW(window, GCW_ATOM) != formClassAtom())
        return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void FormWindow::release(FormWindow* window) {
    // Hiding sends the window messages of its own, which must not free it.
    ++window->m_depth;
    window->m_form = nullptr;
    window->m_released = true;
    if (window->m_window != nullptr)
        ShowWindow(window->m_window, SW_HIDE);
    // Outside a message the depth goes 0, 1, 0 and the window is deleted here. From a click that
    // unloads the form it goes 1, 2, 1, and procedure deletes it when the click has been handled.
    // Either way the caller must drop the pointer.
    if (--window->m_depth == 0)
        delete window;
}

LRESULT CALLBACK FormWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    FormWindow* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages come before WM_NCCREATE, and others after the destructor has cleared the
    // pointer; neither has an object to go to.
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    ++self->m_depth;
    // The result is held in a local because self may be deleted before the return.
    const LRESULT result = self->handle(message, wParam, lParam);
    if (--self->m_depth == 0 && self->m_released)
        delete self;
    return result;
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A control's notification carries its window in lParam; menus and accelerators leave it 0
        // and get the default handling.
        if (lParam != 0) {
            command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        return colours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND:
        eraseBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_DRAWITEM:
        drawLink(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CLOSE:
        // The model unloads the form; the bridge then takes this window away.
        input(Kind::CloseBox, {});
        return 0;
    case WM_SETCURSOR:
        // A child control's default handling asks its parent first, so the hourglass also shows
        // over the controls; TRUE stops them from setting their own cursor.
        if (m_application.mousePointer() == toolkit::MousePointer::Hourglass) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SETFOCUS:
        // An activated window gives the focus to the model's control.
        syncFocus();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void FormWindow::build() {
    int id = firstControlId;
    for (const auto& control : m_form->controls()) {
        const ControlClass type = controlClassOf(*control);
        RECT rect = m_look.pixels(control->appearance().rect);
        for (const Control* parent = m_form->find(control->appearance().parent); parent != nullptr;
             parent = m_form->find(parent->appearance().parent)) {
            const RECT outer = m_look.pixels(parent->appearance().rect);
            OffsetRect(&rect, outer.left, outer.top);
        }
        int height = rect.bottom - rect.top;
        if (control->kind() == ControlKind::ComboBox)
            height *= 8; // the field and the list it drops down
        HWND window = CreateWindowExW(type.exStyle, type.className.c_str(), L"", type.style,
                                      rect.left, rect.top, rect.right - rect.left, height, m_window,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)),
                                      GetModuleHandleW(nullptr), nullptr);
        if (window == nullptr)
            continue;
        send(window, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(*control)), FALSE);
        if (control->kind() == ControlKind::ProgressBar)
            send(window, PBM_SETRANGE32, 0, toolkit::ProgressBar::range);
        m_controls[control->name()] = window;
        m_names[window] = control->name();
        addTooltip(window, control->appearance().tooltip);
        SetWindowSubclass(window, controlProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        if (control->kind() == ControlKind::Frame)
            paintGroupBoxInOwnColours(window);
        // Under the visual styles Windows draws a check box's or option
        // button's caption in the theme's text colour, whatever the window
        // asks for; drawn in the classic way it takes the window's colours.
        if (control->kind() == ControlKind::CheckBox ||
            control->kind() == ControlKind::OptionButton)
            SetWindowTheme(window, L"", L"");
    }
    // A later control lies over an earlier one where they overlap (Windows puts
    // each new child beneath the others); frames lie beneath the controls over
    // them, a later frame over an earlier one.
    const auto& controls = m_form->controls();
    for (const auto& control : controls)
        SetWindowPos(this->control(control->name()), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    placeLabelsBeforeTheirControls();
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if ((*control)->kind() == ControlKind::Frame)
            SetWindowPos(this->control((*control)->name()), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    syncAll();
}

void FormWindow::placeLabelsBeforeTheirControls() {
    for (const auto& control : m_form->controls()) {
        // A button or a box is named by its own caption, whatever stands beside it.
        if (!isField(control->kind()))
            continue;
        const Control* label = toolkit::labelOf(*control);
        HWND field = this->control(control->name());
        HWND labelWindow = label == nullptr ? nullptr : this->control(label->name());
        if (field != nullptr && labelWindow != nullptr && labelWindow != field)
            placeLabelBefore(labelWindow, field);
    }
}

LRESULT CALLBACK FormWindow::controlProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    // As a DWORD: the sign of a 64-bit lParam may differ.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        const auto* self = reinterpret_cast<const FormWindow*>(data);
        if (const std::optional<Speech> speech = self->speechOf(window)) {
            if (const LRESULT answer = answerSpokenObject(window, wParam, OBJID_CLIENT, *speech))
                return answer;
        }
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, controlProcedure, 0);
    return DefSubclassProc(window, message, wParam, lParam);
}

std::optional<Speech> FormWindow::speechOf(HWND window) const {
    const auto found = m_names.find(window);
    if (m_form == nullptr || found == m_names.end())
        return std::nullopt;
    const Control* control = m_form->find(found->second);
    if (control == nullptr)
        return std::nullopt;
    return Speech{toWide(toolkit::spokenName(*control)), systemRoleOf(control->kind())};
}

void FormWindow::addTooltip(HWND control, const std::string& tooltip) {
    if (tooltip.empty())
        return;
    if (m_tooltips == nullptr)
        m_tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    std::wstring text = toWide(tooltip);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // uId holds a window handle instead of a number, and the tooltip window watches that control's
    // mouse messages itself, so nothing has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    send(m_tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND FormWindow::control(const std::string& controlName) const {
    const auto found = m_controls.find(controlName);
    return found == m_controls.end() ? nullptr : found->second;
}

// Climbs the parents because a handle may belong to a part of a control, such as the edit field in
// a combo box. The result points into m_names; null means no control of this form.
const std::string* FormWindow::controlOf(HWND window) const {
    for (HWND candidate = window; candidate != nullptr && candidate != m_window;
         candidate = GetParent(candidate)) {
        const auto found = m_names.find(candidate);
        if (found != m_names.end())
            return &found->second;
    }
    return nullptr;
}

void FormWindow::command(HWND window, unsigned code) {
    const std::string* found = controlOf(window);
    if (found == nullptr || m_syncing || m_form == nullptr)
        return;
    const std::string name = *found;
    const Control* control = m_form->find(name);
    if (control == nullptr)
        return;
    switch (control->kind()) {
    case ControlKind::TextBox:
        if (code == EN_CHANGE)
            input(Kind::TypeText, name, platform::win32::toUtf8(windowText(window)));
        else if (code == EN_SETFOCUS)
            focusTaken(name);
        break;
    case ControlKind::ComboBox:
        if (code == CBN_EDITCHANGE)
            input(Kind::TypeListText, name, platform::win32::toUtf8(windowText(window)));
        else if (code == CBN_SELCHANGE)
            input(Kind::PickItem, name, {}, static_cast<int>(send(window, CB_GETCURSEL)));
        else if (code == CBN_SETFOCUS)
            focusTaken(name);
        break;
    case ControlKind::ListBox:
        if (code == LBN_SELCHANGE && control->appearance().multiSelect)
            input(Kind::SelectItems, name, {}, modelIndexOfCaret(window),
                  modelIndicesSelected(window));
        else if (code == LBN_SELCHANGE)
            input(Kind::PickItem, name, {}, modelIndexOfSelection(window));
        else if (code == LBN_DBLCLK)
            input(Kind::DoubleClick, name, {}, modelIndexOfSelection(window));
        else if (code == LBN_SETFOCUS)
            focusTaken(name);
        break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
        if (code == BN_CLICKED)
            input(Kind::Click, name);
        else if (code == BN_SETFOCUS)
            focusTaken(name);
        break;
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::ProgressBar:
        break;
    }
}

void FormWindow::input(Kind kind, const std::string& control, std::string text, int index,
                       std::vector<int> indices) {
    if (m_syncing || m_form == nullptr)
        return;
    m_application.dispatch({kind, m_name, control, std::move(text), index, std::move(indices)});
    // A click may leave a box as it was; the form may be gone by now.
    if (m_form != nullptr) {
        if (const Control* changed = m_form->find(control))
            syncControl(*changed);
    }
}

void FormWindow::key(Kind kind) {
    // Held like a message of its own: the key may unload the form.
    ++m_depth;
    input(kind, {});
    if (--m_depth == 0 && m_released)
        delete this;
}

// Focus that Windows gives to the control the model already has in focus, as when a window is
// activated again, is not reported.
void FormWindow::focusTaken(const std::string& control) {
    const Control* focus = m_form->focus();
    if (focus == nullptr || focus->name() != control)
        input(Kind::Focus, control);
}

void FormWindow::syncControl(const Control& control) {
    HWND window = this->control(control.name());
    if (window == nullptr)
        return;
    // Setting a text raises EN_CHANGE within the call, which command would otherwise dispatch as
    // typing.
    m_syncing = true;
    showContent(control, window);
    fitCaption(control, window);
    // The controls in a frame are its siblings as windows, so Windows would not hide them with it.
    // The loop takes in the frame itself too.
    if (control.kind() == ControlKind::Frame) {
        // Its controls hide and show with it.
        for (const auto& each : m_form->controls())
            syncVisibility(*each, this->control(each->name()));
    } else {
        syncVisibility(control, window);
    }
    EnableWindow(window, control.enabled() ? TRUE : FALSE);
    m_syncing = false;
}

void FormWindow::syncVisibility(const Control& control, HWND window) {
    if (window == nullptr)
        return;
    const bool shown = control.shown();
    // Reads the control's own style bit: IsWindowVisible would also say no while only the form is
    // hidden, as it is during build.
    if (((GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0) != shown)
        ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
}

void FormWindow::syncAll() {
    if (m_form == nullptr)
        return;
    for (const auto& control : m_form->controls())
        syncControl(*control);
}

void FormWindow::syncFocus() {
    // Only for the active window, because SetFocus on a child would activate its form and take the
    // focus from another window.
    if (m_form == nullptr || m_form->focus() == nullptr || GetActiveWindow() != m_window)
        return;
    HWND target = control(m_form->focus()->name());
    if (target != nullptr && GetFocus() != target) {
        m_syncing = true;
        SetFocus(target);
        m_syncing = false;
    }
}

void FormWindow::syncPosition() {
    // With another start position the window stays where Windows put it.
    if (m_form == nullptr ||
        m_form->appearance().startPosition != toolkit::StartPosition::CenterScreen)
        return;
    SetWindowPos(m_window, nullptr, m_look.pixels(static_cast<int>(m_form->left())),
                 m_look.pixels(static_cast<int>(m_form->top())), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::show(bool activate) {
    // Moved before it is shown, so that it does not appear in one place and jump to another.
    syncPosition();
    ShowWindow(m_window, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (activate)
        this->activate();
    UpdateWindow(m_window);
}

void FormWindow::activate() {
    SetForegroundWindow(m_window);
    // Windows may refuse the foreground to a program in the background; this still makes the
    // window active within its own thread, which syncFocus requires.
    SetActiveWindow(m_window);
    syncFocus();
}

} // namespace view::win32
