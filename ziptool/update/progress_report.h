// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace ziptool {

// What a watcher of the tool (the window's progress bar) learns while an archive
// is written, one line at a time on standard output:
//
//   storing 120 files, 52428800 bytes
//   stored: Photos/holiday.jpg (1234 bytes)
//
// The first line opens each write (a write taken again starts over); a stored
// line follows once a file's data are in the archive. Folders are not counted.
class ProgressReport {
public:
    // Reports nothing without a stream.
    explicit ProgressReport(std::ostream* out) : m_out(out) {}
    ~ProgressReport();
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;

    void starting(uint64_t files, uint64_t bytes);
    void stored(std::string_view name, uint64_t bytes);

private:
    // A watcher reads through a pipe: lines reach it in batches, often enough to
    // look live, without a write per small file.
    void flushNowAndThen(bool always);

    std::ostream* m_out;
    std::chrono::steady_clock::time_point m_flushed{};
};

} // namespace ziptool
