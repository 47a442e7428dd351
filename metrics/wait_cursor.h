// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"

namespace corvane {

// The hourglass for as long as it lives; the default pointer comes back however
// the measurement ends.
class WaitCursor {
public:
    explicit WaitCursor(toolkit::Application& ui) : m_ui(ui) {
        m_ui.setMousePointer(toolkit::MousePointer::Hourglass);
    }
    ~WaitCursor() { m_ui.setMousePointer(toolkit::MousePointer::Default); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    toolkit::Application& m_ui;
};

} // namespace corvane
