// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/scan/source_list.h"

#include "ziptool/format/little_endian.h"

#include <string>
#include <string_view>

namespace ziptool {

namespace {

// Each entry: the path's length, where the name starts, size, mtime and flags,
// then the path and a NUL.
constexpr uint64_t fixedSize = 4 + 4 + 8 + 8 + 1;
constexpr uint8_t folderFlag = 1;
constexpr uint8_t viaLinkFlag = 2;

} // namespace

platform::Status SourceRecord::append(std::vector<uint8_t>& record, const SourceEntry& entry) {
    const std::string_view path = entry.path;
    // The 25 fixed bytes, the path and its NUL must fit one window together; checked before the
    // first put, so a refused path leaves record untouched.
    if (path.size() > Spool::Reader::windowSize - fixedSize - 1)
        return platform::Error{"A path below the source folder is too long to keep: " +
                               std::string(path.substr(0, 200)) + "..."};
    put(record, path.size(), 4);
    put(record, entry.nameStart, 4);
    put(record, entry.size, 8);
    // A time before 1970 survives the cast: -1 is stored as eight 0xFF bytes, and read() casts it
    // back.
    put(record, static_cast<uint64_t>(entry.mtime), 8);
    put(record, (entry.folder ? folderFlag : 0) | (entry.viaLink ? viaLinkFlag : 0), 1);
    record.insert(record.end(), path.begin(), path.end());
    // The NUL lets read() hand out the path in place, as a C string.
    record.push_back(0);
    return platform::success();
}

std::optional<SourceEntry> SourceRecord::read(Spool::Reader& reader) {
    const uint8_t* fixed = reader.next(fixedSize);
    if (fixed == nullptr)
        return std::nullopt;
    SourceEntry entry;
    // Every fixed field is copied out before the second next(), which may invalidate what fixed
    // points to.
    const uint32_t length = read32(fixed);
    entry.nameStart = read32(fixed + 4);
    entry.size = read64(fixed + 8);
    entry.mtime = static_cast<int64_t>(read64(fixed + 16));
    entry.folder = (fixed[24] & folderFlag) != 0;
    entry.viaLink = (fixed[24] & viaLinkFlag) != 0;
    // Widened before adding the NUL's byte, so a length of 0xFFFFFFFF cannot wrap to 0.
    const uint8_t* path = reader.next(uint64_t{length} + 1);
    if (path == nullptr)
        return std::nullopt;
    entry.path = reinterpret_cast<const char*>(path);
    return entry;
}

} // namespace ziptool
