// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/directory_spool.h"

#include "ziptool/system_error.h"

#include <algorithm>

namespace ziptool {

// Gathers records in one byte vector until they exceed m_inMemory, then moves them all to a
// scratch file, where later records follow them. Whether m_writer is set tells append and copyTo
// which of the two holds the bytes. m_size counts them in both cases, and copyTo reads the file
// back up to it.
platform::Status DirectorySpool::append(const std::vector<uint8_t>& record) {
    m_size += record.size();
    if (m_writer) {
        if (!m_writer->write(record.data(), record.size()))
            return systemFailure(m_failure, lastSystemError());
        return platform::success();
    }
    m_records.insert(m_records.end(), record.begin(), record.end());
    return m_records.size() > m_inMemory ? spill() : platform::success();
}

platform::Status DirectorySpool::spill() {
    platform::Result<TemporaryArchive> made = m_makeFile();
    if (!made)
        return made.error();
    // The writer is made on m_file's own file, so the file has to be moved in first.
    m_file = std::move(made).value();
    m_writer.emplace(m_file.file(), ArchiveWriter::Writeback::Never);
    if (!m_writer->write(m_records.data(), m_records.size()))
        return systemFailure(m_failure, lastSystemError());
    // clear alone would keep the capacity; shrink_to_fit asks for the memory back.
    m_records.clear();
    m_records.shrink_to_fit();
    return platform::success();
}

platform::Status DirectorySpool::copyTo(ArchiveWriter& to) {
    if (!m_writer) {
        if (!to.write(m_records.data(), m_records.size()))
            return systemFailure(m_failure, lastSystemError());
        return platform::success();
    }
    // The pieces below are read from the file itself, so whatever the writer still buffers must
    // get there first.
    if (!m_writer->flush())
        return systemFailure(m_failure, lastSystemError());
    std::vector<uint8_t> piece(1u << 20);
    for (uint64_t at = 0; at < m_size;) {
        // A directory of 2.5 MiB goes over in pieces of 1, 1 and 0.5 MiB.
        const size_t length = static_cast<size_t>(std::min<uint64_t>(piece.size(), m_size - at));
        const int64_t got = readFullyAt(m_file.file(), piece.data(), length, at);
        if (got < 0)
            return systemFailure(m_failure, lastSystemError());
        if (got != static_cast<int64_t>(length)) // a file only this run writes
            return platform::Error{m_failure + ": its directory came back short"};
        if (!to.write(piece.data(), length))
            return systemFailure(m_failure, lastSystemError());
        at += length;
    }
    return platform::success();
}

} // namespace ziptool
