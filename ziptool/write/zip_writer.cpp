// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/write/zip_writer.h"

#include "ziptool/disk/system_error.h"

#include <algorithm>

namespace ziptool {

// Writes an archive front to back: for an entry, begin puts down the local header, write the data,
// and end spools the central record; finish then copies the spooled directory behind the last
// entry and closes it with the end record. The order matters, because offsets are taken from the
// writer's current position. m_bytes is scratch space, refilled for each header or record.
ZipWriter::ZipWriter(const NativeFile& file, Spool::MakeFile makeSpool,
                     const std::string& shownName, uint64_t inMemory)
    : m_writer(file),
      m_spool(std::move(makeSpool), "Cannot write the new archive for " + shownName, inMemory),
      m_failure("Cannot write the new archive for " + shownName) {}

platform::Status ZipWriter::failed() const {
    return systemFailure(m_failure, lastSystemError());
}

// Stores the header's offset in the entry; end needs it to rewrite the header and to fill the
// central record.
platform::Status ZipWriter::begin(NewEntry& entry) {
    entry.localHeader = m_writer.position();
    m_bytes.clear();
    appendLocalHeader(m_bytes, entry);
    return write(m_bytes.data(), m_bytes.size());
}

platform::Status ZipWriter::write(const uint8_t* data, uint64_t length) {
    if (!m_writer.write(data, length))
        return failed();
    return platform::success();
}

platform::Status ZipWriter::end(const NewEntry& entry, bool rewriteHeader) {
    // 0xFFFFFFFF in a 4-byte size field means "see the Zip64 field", so 0xFFFFFFFE is the largest
    // size that fits without one.
    if (!entry.zip64 && (entry.size >= 0xFFFFFFFF || entry.compressedSize >= 0xFFFFFFFF))
        return platform::Error{m_failure + ": " + std::string(entry.name) +
                               " came to more than its local header has room for"};
    // The name, mtime and zip64 must be as they were at begin, or the new header's length would
    // differ and it would run into the data or fall short of them.
    if (rewriteHeader) {
        const uint64_t end = m_writer.position();
        m_bytes.clear();
        appendLocalHeader(m_bytes, entry);
        if (!m_writer.seek(entry.localHeader) || !m_writer.write(m_bytes.data(), m_bytes.size()) ||
            !m_writer.seek(end))
            return failed();
    }
    m_bytes.clear();
    appendCentralRecord(m_bytes, entry);
    return record(m_bytes);
}

platform::Status ZipWriter::record(const std::vector<uint8_t>& central) {
    ++m_entries;
    return m_spool.append(central);
}

platform::Status ZipWriter::finish(std::span<const uint8_t> comment) {
    const uint64_t directoryOffset = m_writer.position();
    if (platform::Status closed = m_spool.close(); !closed)
        return closed;
    Spool::Reader reader(m_spool);
    // Two and a half windows of records go out as three pieces, the last a half; an empty spool
    // skips the loop.
    for (uint64_t copied = 0; copied < m_spool.size();) {
        const uint64_t length = std::min(Spool::Reader::windowSize, m_spool.size() - copied);
        const uint8_t* piece = reader.next(length);
        if (piece == nullptr)
            return reader.error().value_or(platform::Error{m_failure});
        if (platform::Status written = write(piece, length); !written)
            return written;
        copied += length;
    }
    m_bytes.clear();
    appendDirectoryEnd(m_bytes, m_entries, directoryOffset, m_spool.size(), comment);
    if (platform::Status written = write(m_bytes.data(), m_bytes.size()); !written)
        return written;
    if (!m_writer.flush())
        return failed();
    return platform::success();
}

} // namespace ziptool
