// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ziptool {

// What the tool writes of a new entry: its local header before the data, and
// its central record once the data are written.
struct NewEntry {
    std::string_view name; // as stored: '/'-separated, a folder's ending in "/"
    bool folder = false;
    bool deflated = false;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    int64_t mtime = 0;        // seconds since 1970
    uint64_t localHeader = 0; // where the local header lies in the archive
    // The local header has room for sizes past 4 GiB: decided before the data
    // are written, from the size the scan saw.
    bool zip64 = false;
};

// Whether data of this size may need Zip64 sizes once stored: deflate's
// stored blocks add a little to data that do not shrink.
bool needsZip64(uint64_t size);

// A local header written before the data's CRC and compressed size are known
// is written again once they are, at the same length.
void appendLocalHeader(std::vector<uint8_t>& out, const NewEntry& entry);
void appendCentralRecord(std::vector<uint8_t>& out, const NewEntry& entry);

// Zip64's end record and locator where the directory needs them (65,535 entries
// or more, or an offset or size past 4 GiB), then the end record with the
// archive's comment.
void appendDirectoryEnd(std::vector<uint8_t>& out, uint64_t entries, uint64_t directoryOffset,
                        uint64_t directorySize, std::span<const uint8_t> comment);

} // namespace ziptool
