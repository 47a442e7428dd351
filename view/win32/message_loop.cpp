// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/message_loop.h"

#include "view/win32/form_window.h"

namespace view::win32 {

namespace {

// Pumps the messages of the program's thread. Both loops hand a message to handle, which offers it
// to routeKeyToModel and translates and dispatches it only if the model did not take it. WM_QUIT
// is not dispatched: it ends the blocking loop, and the draining one posts it again.
void handle(MSG& message) {
    if (routeKeyToModel(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

bool routeKeyToModel(const MSG& message) {
    if (message.message != WM_KEYDOWN ||
        (message.wParam != VK_TAB && message.wParam != VK_RETURN && message.wParam != VK_ESCAPE))
        return false;
    FormWindow* window = FormWindow::of(GetAncestor(message.hwnd, GA_ROOT));
    if (window == nullptr || window->detached() ||
        (message.wParam == VK_ESCAPE && !window->closesOnEscape()))
        return false;
    using Kind = toolkit::Input::Kind;
    if (message.wParam == VK_RETURN)
        window->key(Kind::Enter);
    else if (message.wParam == VK_ESCAPE)
        window->key(Kind::Escape);
    else
        window->key(GetKeyState(VK_SHIFT) < 0 ? Kind::ShiftTab : Kind::Tab);
    return true;
}

int runMessageLoop() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0)
        handle(message);
    // GetMessageW gives -1 on failure, which becomes exit code 1; on WM_QUIT it gives 0, and
    // wParam holds the code passed to PostQuitMessage.
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}

void handleWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The loop that runs the program must still see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        handle(message);
    }
}

} // namespace view::win32
