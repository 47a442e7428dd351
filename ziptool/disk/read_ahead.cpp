// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/read_ahead.h"

#include <algorithm>

namespace ziptool {

// Serves a range from the buffered window when it lies wholly inside, else refills the window from
// that offset on, which ends the use of pointers returned earlier.
const uint8_t* ReadAhead::view(uint64_t offset, uint64_t length) {
    // Subtracting only after the offset check keeps the comparison from wrapping.
    if (length > m_windowSize || offset > m_size || length > m_size - offset)
        return nullptr;
    if (offset >= m_windowStart && offset - m_windowStart + length <= m_window.size())
        return m_window.data() + (offset - m_windowStart);
    const uint64_t wanted = std::min(m_windowSize, m_size - offset);
    m_window.resize(wanted);
    const int64_t got = readFullyAt(m_file, m_window.data(), wanted, offset);
    if (got < 0) {
        m_error = lastSystemError();
        m_failed = true;
        m_window.clear();
        return nullptr;
    }
    m_window.resize(static_cast<size_t>(got));
    m_windowStart = offset;
    // A file that ends before m_size can give nullptr here without setting m_failed.
    return length <= m_window.size() ? m_window.data() : nullptr;
}

} // namespace ziptool
