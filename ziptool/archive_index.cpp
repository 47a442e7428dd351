// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_index.h"

#include "ziptool/directory_reader.h"
#include "ziptool/entry_time.h"
#include "ziptool/little_endian.h"
#include "ziptool/native_file.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ziptool {

namespace {

// What a central directory record says of its entry.
struct Indexed {
    uint64_t size = 0;
    StoredTime time;
};

std::optional<std::vector<uint8_t>> readAt(const NativeFile& file, uint64_t offset, uint64_t size) {
    std::vector<uint8_t> data(size);
    if (readFullyAt(file, data.data(), size, offset) != static_cast<int64_t>(size))
        return std::nullopt;
    return data;
}

// The size a record gives, or its Zip64 field's, and the times it keeps.
Indexed describe(const uint8_t* record, const uint8_t* extra, uint16_t extraLength) {
    Indexed entry;
    entry.size = read32(record + 24);
    entry.time.dos = {read16(record + 12), read16(record + 14)};
    for (uint32_t at = 0; at + 4 <= extraLength;) {
        const uint16_t id = read16(extra + at);
        const uint16_t length = read16(extra + at + 2);
        const uint8_t* field = extra + at + 4;
        if (at + 4 + length > extraLength)
            break;
        if (id == 0x0001 && entry.size == 0xFFFFFFFF && length >= 8)
            entry.size = read64(field);
        readTimeField(id, field, length, entry.time);
        at += 4 + length;
    }
    return entry;
}

std::optional<std::unordered_map<std::string_view, Indexed>>
indexDirectory(const std::vector<uint8_t>& directory) {
    std::unordered_map<std::string_view, Indexed> entries;
    for (size_t at = 0; at + 46 <= directory.size();) {
        const uint8_t* record = directory.data() + at;
        if (read32(record) != 0x02014b50)
            return std::nullopt;
        const uint16_t nameLength = read16(record + 28);
        const uint16_t extraLength = read16(record + 30);
        const uint16_t commentLength = read16(record + 32);
        if (at + 46 + nameLength + extraLength + commentLength > directory.size())
            return std::nullopt;
        const std::string_view name(reinterpret_cast<const char*>(record + 46), nameLength);
        entries.emplace(name, describe(record, record + 46 + nameLength, extraLength));
        at += 46 + nameLength + extraLength + commentLength;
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
