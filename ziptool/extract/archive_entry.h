// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/read/old_directory.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ziptool {

// A moment to the nanosecond, as the finest of an entry's times holds it.
struct EntryTime {
    int64_t seconds = 0; // since 1970
    uint32_t nanoseconds = 0;
};

enum class EntryKind { File, Folder, Link };

// One entry of an archive as listing and extracting read it: copied out of its
// central record, so that it outlives the directory's window.
struct ArchiveEntry {
    uint64_t index = 0; // in the directory, libzip's index too
    std::string name;   // the bytes the record holds
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint64_t localHeader = 0;
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    EntryKind kind = EntryKind::File;
    EntryTime modified;
    std::optional<uint32_t> unixMode; // the record's st_mode, where a POSIX tool wrote one
    uint8_t dosAttributes = 0;        // MS-DOS's: read-only, hidden, system, folder, archive
    // The name in UTF-8 from Info-ZIP's Unicode path field, where the field is
    // of the name the record holds (a tool that renamed the entry without
    // knowing the field leaves it stale).
    std::optional<std::string> unicodeName;

    bool encrypted() const;
};

// The entry a record stands for, its times read as the update reads them.
ArchiveEntry entryOf(OldDirectory& directory, const DirectoryRecord& record);

// Why the record's sizes and offsets cannot be those of an entry in a file of
// fileSize bytes (each checked without a sum that could wrap); empty when they
// can.
std::string placeProblem(const DirectoryRecord& record, uint64_t fileSize);

// The time the finest of the stored fields says: NTFS, then the extended
// timestamp, then the DOS time in local time.
EntryTime modificationTime(const StoredTime& stored);

} // namespace ziptool
