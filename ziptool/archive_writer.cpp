// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ziptool {

// Gathers output in one buffer standing for the file range that begins at m_bufferStart, and
// writes by absolute offset, so the descriptor's own position plays no part. write() splits its
// data at m_bufferStart: bytes before it go straight to the file, the rest into the buffer, and a
// position beyond the buffer's end first flushes and then moves the empty buffer there. flush()
// passes the batch to writeOut() and lets startWriteback() start the disk on older bytes. Buffered
// bytes reach the file only when flush() runs.
bool ArchiveWriter::write(const uint8_t* data, uint64_t length) {
    const uint64_t bufferEnd = m_bufferStart + m_buffer.size();
    if (m_position < m_bufferStart) {
        // A header already written out: patched in place, the buffer untouched.
        const uint64_t before = std::min(length, m_bufferStart - m_position);
        if (!writeOut(data, before, m_position))
            return false;
        m_position += before;
        data += before;
        length -= before;
    } else if (m_position > bufferEnd) {
        if (!flush())
            return false;
        m_bufferStart = m_position;
    }
    if (length == 0)
        return true;
    const auto offset = static_cast<size_t>(m_position - m_bufferStart);
    // Bytes patched inside the buffer leave its size alone; only data running past its end makes
    // it grow.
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

bool ArchiveWriter::seek(uint64_t position) {
    m_position = position;
    return true;
}

bool ArchiveWriter::flush() {
    if (!writeOut(m_buffer.data(), m_buffer.size(), m_bufferStart))
        return false;
    // Moved on only after the whole buffer is written, so m_bufferStart stays the file offset of
    // the buffer's first byte.
    m_bufferStart += m_buffer.size();
    m_buffer.clear();
    startWriteback();
    return true;
}

bool ArchiveWriter::writeOut(const uint8_t* data, uint64_t length, uint64_t at) {
    uint64_t done = 0;
    while (done < length) {
        const ssize_t wrote =
            ::pwrite(m_fd, data + done, length - done, static_cast<off_t>(at + done));
        // A signal before any byte was written is no error: the same range is tried again.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return false;
        done += static_cast<uint64_t>(wrote);
    }
    return true;
}

void ArchiveWriter::startWriteback() {
    if (m_bufferStart < m_writtenBack + writebackDistance)
        return;
    // With a distance of 100, a start at 100 requests bytes 0 to 50, and the next request waits
    // until 150. The call starts the writing without waiting for it, and its result is ignored,
    // since the bytes are already in the file.
    const uint64_t until = m_bufferStart - writebackDistance / 2;
    ::sync_file_range(m_fd, static_cast<off_t>(m_writtenBack),
                      static_cast<off_t>(until - m_writtenBack), SYNC_FILE_RANGE_WRITE);
    m_writtenBack = until;
}

} // namespace ziptool
