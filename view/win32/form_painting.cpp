// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// How a form's window paints: its fonts, its colours, its background and its
// link-styled buttons.
#include "toolkit/label_row.h"
#include "view/win32/caption_fit.h"
#include "view/win32/control_class.h"
#include "view/win32/control_content.h"
#include "view/win32/form_window.h"

namespace view::win32 {

using toolkit::Control;
using toolkit::ControlKind;

// Gives a form's window its fonts, brushes and colours, and paints the parts Windows' own controls
// leave to it. syncControl calls fitCaption once a control's content is set; WM_CTLCOLOR messages
// arrive at colours, WM_ERASEBKGND at eraseBackground and WM_DRAWITEM at drawLink. Fonts and
// brushes are made on first use and kept in the window's members, because controls and Windows go
// on using a handle after the call that gave it.
void FormWindow::fitCaption(const Control& control, HWND window) {
    const ControlKind kind = control.kind();
    if (kind == ControlKind::TextBox || kind == ControlKind::ComboBox ||
        kind == ControlKind::ListBox || kind == ControlKind::ProgressBar)
        return;
    std::vector<FitCaption> captions;
    if (kind == ControlKind::Label) {
        for (const Control* label : toolkit::labelRow(control))
            captions.push_back({captionShown(*label), m_look.pixels(toolkit::labelRoom(*label))});
    } else {
        captions.push_back({captionShown(control), captionRoom(control, window)});
    }
    Font narrowed = narrowedToFit(fontFor(control), captions);
    HFONT shown = narrowed ? static_cast<HFONT>(narrowed.get()) : fontFor(control);
    // A narrowed font is made while the old one still exists, so its handle differs and is set;
    // the test spares a control that already has the shared font a repaint.
    if (reinterpret_cast<HFONT>(send(window, WM_GETFONT)) != shown)
        send(window, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
    // The one it had goes only once the control has let go of it.
    if (narrowed)
        m_narrowed[control.name()] = std::move(narrowed);
    else
        m_narrowed.erase(control.name());
}

// The control's own font wins over the form's. The window owns the result: growing m_fonts moves
// the owners but leaves the HFONT values as they were, so handles given out earlier stay good.
HFONT FormWindow::fontFor(const Control& control) {
    const std::optional<toolkit::Font>& own = control.appearance().font;
    const toolkit::Font& wanted = own ? *own : control.form().appearance().font;
    for (const auto& [font, made] : m_fonts) {
        if (font == wanted)
            return made.get();
    }
    m_fonts.emplace_back(wanted, m_look.font(wanted));
    return m_fonts.back().second.get();
}

// The first request for a colour leaves an empty entry that is filled here; if creation fails it
// stays empty, and the next request tries again. Callers must not delete the brush.
HBRUSH FormWindow::brush(COLORREF colour) {
    Brush& made = m_brushes[colour];
    if (!made)
        made.reset(CreateSolidBrush(colour));
    return static_cast<HBRUSH>(made.get());
}

// Climbs from the control itself through its parents, so an uncoloured label in a coloured frame
// gets the frame's colour, and the form's only if none has one. Needs m_form set.
COLORREF FormWindow::backgroundBehind(const Control& control) const {
    for (const Control* each = &control; each != nullptr;
         each = m_form->find(each->appearance().parent)) {
        if (each->appearance().background)
            return Look::colour(*each->appearance().background);
    }
    return Look::colour(m_form->appearance().background);
}

LRESULT FormWindow::colours(HDC dc, HWND window) {
    const std::string* name = controlOf(window);
    const Control* control = name == nullptr || m_form == nullptr ? nullptr : m_form->find(*name);
    if (control == nullptr)
        return DefWindowProcW(m_window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(window));
    const toolkit::Appearance& look = control->appearance();
    const bool field = control->kind() == ControlKind::TextBox ||
                       control->kind() == ControlKind::ComboBox ||
                       control->kind() == ControlKind::ListBox;
    // A field is white unless the model colours it; anything else shows what
    // lies behind it.
    const COLORREF background =
        field ? (look.background ? Look::colour(*look.background) : GetSysColor(COLOR_WINDOW))
              : backgroundBehind(*control);
    const COLORREF wanted = look.foreground ? Look::colour(*look.foreground)
                                            : GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
    SetBkColor(dc, background);
    SetTextColor(dc, Look::readableOn(background, wanted));
    return reinterpret_cast<LRESULT>(brush(background));
}

// Messages may still come after release has cleared m_form; the window then gets the system's face
// colour and no frames.
void FormWindow::eraseBackground(HDC dc) {
    RECT client;
    GetClientRect(m_window, &client);
    const COLORREF form = m_form != nullptr ? Look::colour(m_form->appearance().background)
                                            : GetSysColor(COLOR_BTNFACE);
    FillRect(dc, &client, brush(form));
    if (m_form == nullptr)
        return;
    // A group box paints only its line and caption; the model's colour of a frame
    // fills what it encloses.
    for (const auto& control : m_form->controls()) {
        HWND window = this->control(control->name());
        if (control->kind() != ControlKind::Frame || !control->appearance().background ||
            window == nullptr || !control->shown())
            continue;
        RECT rect;
        GetWindowRect(window, &rect);
        // Screen coordinates become client ones; 2 stands for the rectangle's two corners,
        // converted as points.
        MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&rect), 2);
        FillRect(dc, &rect, brush(Look::colour(*control->appearance().background)));
    }
}

void FormWindow::drawLink(const DRAWITEMSTRUCT& item) {
    const std::string* name = controlOf(item.hwndItem);
    const Control* control = name == nullptr || m_form == nullptr ? nullptr : m_form->find(*name);
    if (control == nullptr)
        return;
    RECT rect = item.rcItem;
    const COLORREF background = backgroundBehind(*control);
    FillRect(item.hDC, &rect, brush(background));
    const HGDIOBJ previous =
        SelectObject(item.hDC, reinterpret_cast<HGDIOBJ>(send(item.hwndItem, WM_GETFONT)));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, (item.itemState & ODS_DISABLED) != 0
                               ? GetSysColor(COLOR_GRAYTEXT)
                               : Look::readableOn(background, RGB(0xFF, 0xFF, 0xFF)));
    std::wstring caption = captionShown(*control);
    DrawTextW(item.hDC, caption.data(), static_cast<int>(caption.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, previous);
    if ((item.itemState & ODS_FOCUS) != 0)
        DrawFocusRect(item.hDC, &item.rcItem);
}

} // namespace view::win32
