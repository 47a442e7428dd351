// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "window/program.h"

#include <chrono>

namespace corvane {

// Keeps the window painted while a walk blocks it: asks for a repaint at most
// every 50 ms, often enough to look alive and rarely enough to cost the walk
// nothing. User input still waits for the walk.
class RepaintPacer {
public:
    RepaintPacer(toolkit::Application& ui, SteadyClock clock)
        : m_ui(ui), m_clock(clock), m_last(clock()) {}

    void operator()() {
        const auto now = m_clock();
        if (now - m_last < std::chrono::milliseconds(50))
            return;
        m_last = now;
        m_ui.keepPainted();
    }

private:
    toolkit::Application& m_ui;
    SteadyClock m_clock;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace corvane
