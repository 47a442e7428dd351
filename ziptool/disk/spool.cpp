// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/spool.h"

#include "ziptool/disk/system_error.h"

#include <algorithm>

namespace ziptool {

namespace {

// A scratch file begins as an empty zip archive does, with its end record:
// where it has a name (file systems without nameless files), the next run's
// sweep then knows a killed run's scratch file as the tool's own.
constexpr uint8_t header[22] = {'P', 'K', 5, 6};

} // namespace

platform::Status Spool::append(const uint8_t* data, uint64_t length) {
    m_size += length;
    if (m_writer) {
        if (!m_writer->write(data, length))
            return systemFailure(m_failure, lastSystemError());
        return platform::success();
    }
    m_records.insert(m_records.end(), data, data + length);
    return m_records.size() > m_inMemory && m_makeFile ? spill() : platform::success();
}

platform::Status Spool::spill() {
    platform::Result<TemporaryArchive> made = m_makeFile();
    if (!made)
        return made.error();
    m_file = std::move(made).value();
    m_writer.emplace(m_file.file(), BufferedFile::Writeback::Never);
    if (!m_writer->write(header, sizeof header) ||
        !m_writer->write(m_records.data(), m_records.size()))
        return systemFailure(m_failure, lastSystemError());
    m_records.clear();
    m_records.shrink_to_fit();
    return platform::success();
}

platform::Status Spool::close() {
    if (m_writer && !m_writer->flush())
        return systemFailure(m_failure, lastSystemError());
    return platform::success();
}

Spool::Reader::Reader(const Spool& spool)
    : m_spool(spool), m_file(spool.m_file.file(), sizeof header + spool.m_size, windowSize) {}

const uint8_t* Spool::Reader::next(uint64_t length) {
    if (m_error || length > windowSize || length > m_spool.m_size - std::min(m_at, m_spool.m_size))
        return nullptr;
    const uint64_t at = m_at;
    m_at += length;
    if (!m_spool.m_writer)
        return m_spool.m_records.data() + at;
    const uint8_t* bytes = m_file.view(sizeof header + at, length);
    if (bytes != nullptr)
        return bytes;
    m_error = m_file.failed()
                  ? systemFailure(m_spool.m_failure, lastSystemError())
                  // a file only this run writes
                  : platform::Error{m_spool.m_failure + ": its scratch file came back short"};
    return nullptr;
}

} // namespace ziptool
