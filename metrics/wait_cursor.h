// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"

namespace corvane {

// The hourglass for as long as it lives; the pointer from before comes back
// however the wait ends, so that waits inside waits keep the hourglass.
class WaitCursor {
public:
    explicit WaitCursor(toolkit::Application& ui) : m_ui(ui), m_before(ui.mousePointer()) {
        m_ui.setMousePointer(toolkit::MousePointer::Hourglass);
    }
    ~WaitCursor() { m_ui.setMousePointer(m_before); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    toolkit::Application& m_ui;
    toolkit::MousePointer m_before;
};

} // namespace corvane
