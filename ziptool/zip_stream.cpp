// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/zip_stream.h"

#include "ziptool/system_error.h"

namespace ziptool {

// Writes a zip archive front to back. begin() puts the local header at the current position and
// notes that offset in the entry, write() adds data, and end() uses the offset and spools the
// central record. finish() then copies the spooled records behind the last entry.
ZipStream::ZipStream(const NativeFile& file, DirectorySpool::MakeFile makeSpool,
                     const std::string& shownName, uint64_t spoolInMemory)
    : m_writer(file),
      m_spool(std::move(makeSpool), "Cannot write the new archive for " + shownName, spoolInMemory),
      m_failure("Cannot write the new archive for " + shownName) {}

// Call it straight after the failing call, before another can change the last system error.
platform::Status ZipStream::failed() const {
    return systemFailure(m_failure, lastSystemError());
}

platform::Status ZipStream::begin(NewEntry& entry) {
    entry.localHeader = m_writer.position();
    m_bytes.clear();
    appendLocalHeader(m_bytes, entry);
    return write(m_bytes.data(), m_bytes.size());
}

platform::Status ZipStream::write(const uint8_t* data, uint64_t length) {
    if (!m_writer.write(data, length))
        return failed();
    return platform::success();
}

platform::Status ZipStream::end(const NewEntry& entry, bool rewriteHeader) {
    // 0xFFFFFFFF itself is refused, being zip's mark for a size held in the zip64 field;
    // 0xFFFFFFFE still passes.
    if (!entry.zip64 && (entry.size >= 0xFFFFFFFF || entry.compressedSize >= 0xFFFFFFFF))
        return platform::Error{m_failure + ": " + std::string(entry.name) +
                               " came to more than its local header has room for"};
    // The new header must be as long as the first, or it would overwrite data.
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

platform::Status ZipStream::record(const std::vector<uint8_t>& central) {
    ++m_entries;
    return m_spool.append(central);
}

platform::Status ZipStream::finish(std::span<const uint8_t> comment) {
    // Taken before the copy moves the position: after 1000 bytes of entries and 200 of directory,
    // offset is 1000, size 200.
    const uint64_t directoryOffset = m_writer.position();
    if (platform::Status copied = m_spool.copyTo(m_writer); !copied)
        return copied;
    m_bytes.clear();
    appendDirectoryEnd(m_bytes, m_entries, directoryOffset, m_spool.size(), comment);
    if (platform::Status written = write(m_bytes.data(), m_bytes.size()); !written)
        return written;
    if (!m_writer.flush())
        return failed();
    return platform::success();
}

} // namespace ziptool
