// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "view/win32/gdi_object.h"
#include "view/win32/look.h"
#include "view/win32/spoken_object.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace view::win32 {

// One window of the model drawn with Windows' own controls. It shows what the
// model holds and hands every user input to the model's entry point; it decides
// nothing.
class FormWindow {
public:
    // A window that stays out of the taskbar is owned by `owner`, and stays over it.
    FormWindow(toolkit::Form& form, toolkit::Application& application, Look look, HWND owner);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The window behind a handle, or null when it is not one of these.
    static FormWindow* of(HWND window);

    HWND handle() const { return m_window; }
    HWND control(const std::string& controlName) const;
    const std::string* controlOf(HWND window) const;
    const std::string& formName() const { return m_name; }
    // The tooltip window of the controls that have one, or null.
    HWND tooltips() const { return m_tooltips; }
    bool detached() const { return m_form == nullptr; }
    bool closesOnEscape() const { return m_form != nullptr && m_form->appearance().closesOnEscape; }

    // Model to screen, without feeding anything back as input.
    void syncControl(const toolkit::Control& control);
    void syncAll();
    void syncFocus();
    void syncPosition();
    void show(bool activate);
    // Brings the window to the front as the active one, its focus the model's.
    void activate();

    // The model's form is gone: the window hides at once and goes as soon as no
    // message of its own is being handled (a click of its may have unloaded it).
    static void release(FormWindow* window);

    // Tab, Shift+Tab, Enter and a dialog's Escape are the model's, whichever
    // control has the focus.
    // The window may be gone when this returns.
    void key(toolkit::Input::Kind kind);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void build();
    void placeLabelsBeforeTheirControls();
    // Answers a screen reader's question to a control with the model's name for it.
    static LRESULT CALLBACK controlProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR, DWORD_PTR data);
    std::optional<Speech> speechOf(HWND window) const;
    void addTooltip(HWND control, const std::string& tooltip);
    void command(HWND control, unsigned code);
    void input(toolkit::Input::Kind kind, const std::string& control, std::string text = {},
               int index = -1, std::vector<int> indices = {});
    void focusTaken(const std::string& control);
    void syncVisibility(const toolkit::Control& control, HWND window);
    // Narrows the control's font where its caption would not fit otherwise.
    void fitCaption(const toolkit::Control& control, HWND window);
    HFONT fontFor(const toolkit::Control& control);
    HBRUSH brush(COLORREF colour);
    COLORREF backgroundBehind(const toolkit::Control& control) const;
    LRESULT colours(HDC dc, HWND window);
    void eraseBackground(HDC dc);
    void drawLink(const DRAWITEMSTRUCT& item);

    toolkit::Form* m_form;
    toolkit::Application& m_application;
    Look m_look;
    std::string m_name;
    HWND m_window = nullptr;
    HWND m_tooltips = nullptr; // owned by m_window, and destroyed with it
    std::map<std::string, HWND> m_controls;
    std::map<HWND, std::string> m_names;
    std::vector<std::pair<toolkit::Font, Font>> m_fonts;
    std::map<std::string, Font> m_narrowed;
    std::map<COLORREF, Brush> m_brushes;
    bool m_syncing = false;
    bool m_released = false;
    int m_depth = 0; // messages of this window being handled, one inside another
};

} // namespace view::win32
