// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <windows.h>

#include <ole2.h>

namespace view::win32 {

// COM and OLE for the calling thread while it lives: the shell's folder
// browser is a COM dialog, and a screen reader's objects cross the thread.
class OleSession {
public:
    OleSession() : m_started(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() {
        if (m_started)
            OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool m_started;
};

} // namespace view::win32
