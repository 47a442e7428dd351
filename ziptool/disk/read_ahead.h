// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"

#include <cstdint>
#include <vector>

namespace ziptool {

// An archive read through a window of 1 MiB: what an update reads of an old
// archive (its entries, their records) lies mostly in the order it is read
// in, so most of it costs no read of its own.
class ReadAhead {
public:
    static constexpr uint64_t windowSize = 1u << 20;

    // fileSize: where reading ends, the file's end or before it.
    ReadAhead(const NativeFile& file, uint64_t fileSize, uint64_t window = windowSize)
        : m_file(file), m_size(fileSize), m_windowSize(window) {}

    // The file's bytes [offset, offset + length), length at most the window's;
    // nullptr when they reach past its end, or (failed() then tells) a read fails.
    const uint8_t* view(uint64_t offset, uint64_t length);
    bool failed() const { return m_failed; }
    // The system's reason for the read that failed.
    SystemCode error() const { return m_error; }
    uint64_t size() const { return m_size; }

private:
    const NativeFile& m_file;
    uint64_t m_size;
    uint64_t m_windowSize;
    std::vector<uint8_t> m_window;
    uint64_t m_windowStart = 0;
    bool m_failed = false;
    SystemCode m_error = 0;
};

} // namespace ziptool
