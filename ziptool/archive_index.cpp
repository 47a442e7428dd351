// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_index.h"

#include "ziptool/directory_reader.h"
#include "ziptool/entry_time.h"
#include "ziptool/little_endian.h"
#include "ziptool/native_file.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ziptool {

namespace {

// What a central directory record says of its entry.
struct Indexed {
    // Uncompressed size in bytes, comparable with the size of the file on disk.
    uint64_t size = 0;
    StoredTime time;
};

// Anything but the full count is a failure, so callers may index up to size without checking
// again. The buffer is allocated before the read, so size must be bounded by the caller.
std::optional<std::vector<uint8_t>> readAt(const NativeFile& file, uint64_t offset, uint64_t size) {
    std::vector<uint8_t> data(size);
    if (readFullyAt(file, data.data(), size, offset) != static_cast<int64_t>(size))
        return std::nullopt;
    return data;
}

// The size a record gives, or its Zip64 field's, and the times it keeps.
Indexed describe(const DirectoryRecord& record) {
    Indexed entry;
    entry.size = record.size;
    entry.time.dos = {record.dosTime, record.dosDate};
    const std::span<const uint8_t> extra = record.extra;
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t id = read16(extra.data() + at);
        const uint16_t length = read16(extra.data() + at + 2);
        if (at + 4 + length > extra.size())
            break;
        readTimeField(id, extra.data() + at + 4, length, entry.time);
        at += 4 + length;
    }
    return entry;
}

std::optional<std::unordered_map<std::string_view, Indexed>>
indexDirectory(const std::vector<uint8_t>& directory) {
    std::unordered_map<std::string_view, Indexed> entries;
    for (size_t at = 0; at + directoryRecordSize <= directory.size();) {
        const uint8_t* record = directory.data() + at;
        const std::optional<uint64_t> length = recordLength(record);
        if (!length || *length > directory.size() - at)
            return std::nullopt;
        const DirectoryRecord found = recordAt(record, entries.size());
        entries.emplace(found.name, describe(found));
        at += *length;
    }
    return entries;
}

} // namespace

bool archiveHoldsUnchanged(const std::string& path, const Scan& scan) {
    const NativeFile file = openForReading(path);
    const std::optional<FileStatus> info = file.valid() ? statusOf(file) : std::nullopt;
    if (!info || !info->regular || info->size == 0)
        return false;
    const std::optional<DirectoryPlace> where = findDirectory(file, info->size);
    if (!where)
        return false;
    const std::optional<std::vector<uint8_t>> directory = readAt(file, where->offset, where->size);
    if (!directory)
        return false;
    const auto entries = indexDirectory(*directory);
    if (!entries)
        return false;
    return std::all_of(scan.entries.begin(), scan.entries.end(), [&](const SourceEntry& file) {
        const auto found = entries->find(file.name());
        if (found == entries->end())
            return false;
        // A time kept only in a local header, or only to the two seconds of a
        // DOS time, is left to the full comparison, which reads the header.
        const StoredTime& kept = found->second.time;
        return file.folder || (found->second.size == file.size && (kept.extended || kept.ntfs) &&
                               timeMatches(kept, file.mtime));
    });
}

} // namespace ziptool
