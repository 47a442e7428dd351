// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/label_order.h"

#include "view/win32/gdi_object.h"

namespace view::win32 {

namespace {

using Region = GdiObject<HRGN>;

RECT rectInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The label, now above the field, gives up what the field covers of it.
void uncoverField(HWND label, HWND field) {
    const RECT labelRect = rectInParent(label);
    const RECT fieldRect = rectInParent(field);
    RECT overlap{};
    if (IntersectRect(&overlap, &labelRect, &fieldRect) == FALSE)
        return;
    OffsetRect(&overlap, -labelRect.left, -labelRect.top);
    Region shown(
        CreateRectRgn(0, 0, labelRect.right - labelRect.left, labelRect.bottom - labelRect.top));
    const Region covered(CreateRectRgnIndirect(&overlap));
    if (shown == nullptr || covered == nullptr ||
        CombineRgn(shown.get(), shown.get(), covered.get(), RGN_DIFF) == ERROR)
        return;
    // The window owns its region once it is set.
    if (SetWindowRgn(label, shown.get(), FALSE) != 0)
        static_cast<void>(shown.release());
}

bool liesBelow(HWND window, HWND other) {
    for (HWND below = GetWindow(other, GW_HWNDNEXT); below != nullptr;
         below = GetWindow(below, GW_HWNDNEXT)) {
        if (below == window)
            return true;
    }
    return false;
}

} // namespace

void placeLabelBefore(HWND label, HWND field) {
    HWND above = GetWindow(field, GW_HWNDPREV);
    if (above == label)
        return;
    // A label that lay over its field before goes on doing so.
    const bool fieldDrawnOver = liesBelow(label, field);
    SetWindowPos(label, above == nullptr ? HWND_TOP : above, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (fieldDrawnOver)
        uncoverField(label, field);
}

} // namespace view::win32
