// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace ziptool {

// Collects writes in m_buffer, which stands for the file's bytes from m_bufferStart on, and writes
// them out at explicit offsets. seek only moves m_position; the next write decides from it whether
// to patch the file, change the buffer or start a new one. flush empties the buffer and may start
// writeback.
bool BufferedFile::write(const uint8_t* data, uint64_t length) {
    const uint64_t bufferEnd = m_bufferStart + m_buffer.size();
    if (m_position < m_bufferStart) {
        // A header already written out: patched in place, the buffer untouched.
        const uint64_t before = std::min(length, m_bufferStart - m_position);
        // With m_bufferStart at 100, 30 bytes at 90 put 10 into the file and the other 20 at the
        // buffer's front.
        if (!writeOut(data, before, m_position))
            return false;
        m_position += before;
        data += before;
        length -= before;
    } else if (m_position > bufferEnd) {
        if (!flush())
            return false;
        // The flush left the buffer empty, so it can begin anywhere; the skipped range is not
        // written.
        m_bufferStart = m_position;
    }
    if (length == 0)
        return true;
    const auto offset = static_cast<size_t>(m_position - m_bufferStart);
    if (offset + length > m_buffer.size())
        m_buffer.resize(offset + length);
    std::memcpy(m_buffer.data() + offset, data, length);
    m_position += length;
    m_size = std::max(m_size, m_position);
    // Only at the end of what was written: a header being patched stays here.
    if (m_buffer.size() >= batchSize && m_position == m_bufferStart + m_buffer.size())
        return flush();
    return true;
}

bool BufferedFile::seek(uint64_t position) {
    m_position = position;
    return true;
}

bool BufferedFile::flush() {
    if (!writeOut(m_buffer.data(), m_buffer.size(), m_bufferStart))
        return false;
    m_bufferStart += m_buffer.size();
    m_buffer.clear();
    startWriteback();
    return true;
}

bool BufferedFile::writeOut(const uint8_t* data, uint64_t length, uint64_t at) {
    return writeFullyAt(m_file, data, length, at);
}

void BufferedFile::startWriteback() {
    if (m_writeback == Writeback::Never || m_bufferStart < m_writtenBack + writebackDistance)
        return;
    // With 8 MiB written out and no writeback yet, this covers the first 4 MiB; the next start
    // waits for 12 MiB.
    const uint64_t until = m_bufferStart - writebackDistance / 2;
    ziptool::startWriteback(m_file, m_writtenBack, until - m_writtenBack);
    m_writtenBack = until;
}

} // namespace ziptool
