// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/buffered_file.h"
#include "ziptool/disk/spool.h"
#include "ziptool/write/zip_records.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ziptool {

// The new archive as it is written: entries one after another, each one's
// central record spooled as it ends, then the directory and its end. Nothing is
// kept for an entry once it is written, so memory stays the same however many
// entries there are.
class ZipWriter {
public:
    // shownName: the archive as messages name it. inMemory: how much of
    // the directory is kept in memory before it goes to a file of makeSpool's.
    ZipWriter(const NativeFile& file, Spool::MakeFile makeSpool, const std::string& shownName,
              uint64_t inMemory = spoolInMemory);

    // A new entry: its local header at the position, its data to follow. Sets
    // entry.localHeader.
    platform::Status begin(NewEntry& entry);
    platform::Status write(const uint8_t* data, uint64_t length);
    // The entry's data are written. rewriteHeader: its CRC or compressed size
    // were not known when it began, and its local header is written again.
    platform::Status end(const NewEntry& entry, bool rewriteHeader);

    // Bytes to put in as they are: an old archive's entry, whose central record
    // (the old one, put right for where the entry now lies) follows with record().
    platform::Status write(std::span<const uint8_t> data) {
        return write(data.data(), data.size());
    }
    platform::Status record(const std::vector<uint8_t>& central);

    // The directory and its end after the last entry, then everything flushed
    // to the file; comment: the archive's.
    platform::Status finish(std::span<const uint8_t> comment);

    uint64_t position() const { return m_writer.position(); }
    uint64_t entries() const { return m_entries; }

private:
    platform::Status failed() const;

    BufferedFile m_writer;
    Spool m_spool; // the central directory
    std::string m_failure;
    std::vector<uint8_t> m_bytes; // a record being made
    uint64_t m_entries = 0;
};

} // namespace ziptool
