// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/group_box.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace view::win32 {

namespace {

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HBRUSH parentsBrush(HWND box, HDC dc) {
    HWND parent = GetParent(box);
    const auto dcParameter = reinterpret_cast<WPARAM>(dc);
    const auto boxParameter = reinterpret_cast<LPARAM>(box);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLORSTATIC, dcParameter, boxParameter));
    if (brush == nullptr)
        brush = reinterpret_cast<HBRUSH>(
            DefWindowProcW(parent, WM_CTLCOLORSTATIC, dcParameter, boxParameter));
    return brush;
}

// The caption over the line, from the indent, the line broken a little either
// side of it (more at more DPI).
void paintCaption(HWND box, HDC dc, HBRUSH brush, const RECT& band, LONG textHeight) {
    const std::wstring caption = textOf(box);
    if (caption.empty())
        return;
    const bool hidePrefix = (SendMessageW(box, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | (hidePrefix ? DT_HIDEPREFIX : 0u);
    const LONG end = band.right - groupBoxCaptionIndent;
    RECT text{groupBoxCaptionIndent, 0, end, band.bottom};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format | DT_CALCRECT);
    text.right = std::min(text.right, end);
    const LONG margin = std::max(1L, textHeight / 8);
    const RECT gap{text.left - margin, 0, text.right + margin, band.bottom};
    FillRect(dc, &gap, brush);
    if (IsWindowEnabled(box) == FALSE)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              format | DT_END_ELLIPSIS);
}

void paint(HWND box, HDC dc) {
    const HGDIOBJ previousFont =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    const HBRUSH brush = parentsBrush(box, dc);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT client{};
    GetClientRect(box, &client);
    // The band the caption stands in, above the line and behind it, is the
    // parent's; the box leaves what it encloses to the window.
    RECT band = client;
    band.bottom = std::min(client.bottom, static_cast<LONG>(metrics.tmHeight));
    FillRect(dc, &band, brush);
    RECT line = client;
    line.top += metrics.tmHeight / 2 - 1;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_RECT);
    paintCaption(box, dc, brush, band, metrics.tmHeight);
    SelectObject(dc, previousFont);
}

LRESULT CALLBACK groupBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT painting{};
        HDC dc = BeginPaint(box, &painting);
        paint(box, dc);
        EndPaint(box, &painting);
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(box, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_UPDATEUISTATE: {
        // The button may draw itself at once, outside WM_PAINT, in its own
        // colours: it is drawn again in ours.
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        InvalidateRect(box, nullptr, FALSE);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, groupBoxProcedure, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

} // namespace

void paintGroupBoxInOwnColours(HWND box) {
    SetWindowSubclass(box, groupBoxProcedure, 0, 0);
}

} // namespace view::win32
