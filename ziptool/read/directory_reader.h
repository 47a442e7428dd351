// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"
#include "ziptool/disk/read_ahead.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/format/zip_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ziptool {

// Where an archive's central directory lies, checked to lie inside the file,
// how many entries its end record counts, and where the archive's comment lies.
struct DirectoryPlace {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t entries = 0;
    uint64_t commentOffset = 0;
    uint16_t commentLength = 0;
};

// From the end record, or the Zip64 one it points to; none when the file has
// neither or they point outside it, or a read fails.
std::optional<DirectoryPlace> findDirectory(const NativeFile& file, uint64_t fileSize);

// The same, telling why there is none: a read that failed (its reason) says
// nothing of whether the file is an archive.
struct DirectorySearch {
    std::optional<DirectoryPlace> place;
    SystemCode readError = 0;
};
DirectorySearch searchDirectory(const NativeFile& file, uint64_t fileSize);

// One central directory record as it lies in the archive, with what its Zip64
// field adds. The views last until the reader's next record.
struct DirectoryRecord {
    uint64_t index = 0;    // its place in the directory, from 0: libzip's index too
    uint64_t position = 0; // where it lies in the archive, as a reader found it
    uint64_t localHeader = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    bool usable = true; // false: its Zip64 field lacks a size or offset it needs
    std::string_view name;
    std::span<const uint8_t> extra;
    std::span<const uint8_t> bytes; // the whole record

    // Traditional or strong encryption: the CRC is of data only the password
    // holder can see.
    bool encrypted() const { return (flags & encryptedFlag) != 0; }
};

// The data of the extra field of this id among a record's or header's fields;
// none when they hold no whole field of it.
std::optional<std::span<const uint8_t>> extraField(std::span<const uint8_t> extra, uint16_t id);

// The whole length of the record whose fixed part lies at `fixed`, which holds
// directoryRecordSize bytes; none when it is no central directory record.
inline constexpr uint64_t directoryRecordSize = 46;
std::optional<uint64_t> recordLength(const uint8_t* fixed);
// The record lying whole at `at` (recordLength bytes), the index-th of its
// directory; its views point into those bytes.
DirectoryRecord recordAt(const uint8_t* at, uint64_t index);

// The records of a central directory one after another, read through a window
// of a fixed size: however many entries an archive holds, reading its
// directory takes the same memory.
class DirectoryReader {
public:
    DirectoryReader(const NativeFile& file, DirectoryPlace place);

    // The next record; none at the directory's end or at a record that cannot
    // be read whole (malformed tells which).
    std::optional<DirectoryRecord> next();
    bool malformed() const { return m_malformed; }
    // A read of the directory failed, for this reason; 0 when none did.
    SystemCode readError() const { return m_ahead.failed() ? m_ahead.error() : 0; }

private:
    uint64_t m_at;
    uint64_t m_index = 0;
    ReadAhead m_ahead; // up to the directory's end
    bool m_malformed = false;
};

} // namespace ziptool
