// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/update/progress_report.h"

#include "zipprotocol/progress_lines.h"

#include <ostream>

namespace ziptool {

namespace {

// Writes progress lines to the stream, if there is one, and flushes them when a write starts, on
// destruction, and with a stored line once 50 ms have passed since the last flush.
constexpr std::chrono::milliseconds flushEvery{50};

} // namespace

ProgressReport::~ProgressReport() {
    if (m_out != nullptr)
        m_out->flush();
}

void ProgressReport::starting(uint64_t files, uint64_t bytes) {
    if (m_out == nullptr)
        return;
    *m_out << storingLine({files, bytes}) << '\n';
    flushNowAndThen(true);
}

void ProgressReport::stored(std::string_view name, uint64_t bytes) {
    if (m_out == nullptr)
        return;
    *m_out << storedLine(name, bytes) << '\n';
    flushNowAndThen(false);
}

void ProgressReport::flushNowAndThen(bool always) {
    const auto now = std::chrono::steady_clock::now();
    // No timer runs: a line written 20 ms after the last flush waits for a later line or the
    // destructor.
    if (!always && now - m_flushed < flushEvery)
        return;
    m_out->flush();
    m_flushed = now;
}

} // namespace ziptool
