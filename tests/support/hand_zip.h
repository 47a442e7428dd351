// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "support/archive_bytes.h"

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// One entry of an archive a test lays out by hand: the bytes its data hold as
// they lie in the archive, and whatever its records claim of them.
struct HandEntry {
    std::string name;
    std::string data;  // as stored: raw deflate for method 8
    uint64_t size = 0; // what the records say the data come to
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t dosTime = (14 << 11) | (3 << 5) | 11;          // 14:03:22
    uint16_t dosDate = ((2011 - 1980) << 9) | (8 << 5) | 1; // 2011-08-01
    std::optional<uint32_t> unixMode;                       // st_mode, with a Unix "made by"
    uint8_t dosAttributes = 0;                              // read-only 0x01, hidden 0x02
    // Overrides of the central record's offset of the local header, for
    // records that point where no header is.
    std::optional<uint32_t> localHeader;
    std::optional<uint32_t> compressedSize;
    std::optional<std::string> localName; // the local header's, where it differs
    std::string centralExtra;             // the central record's extra fields
};

inline uint32_t crcOf(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// A stored entry whose records tell the truth.
inline HandEntry storedEntry(const std::string& name, const std::string& content) {
    HandEntry entry;
    entry.name = name;
    entry.data = content;
    entry.size = content.size();
    entry.crc = crcOf(content);
    return entry;
}

// A symbolic link as Info-ZIP stores one: its target as the data.
inline HandEntry linkEntry(const std::string& name, const std::string& target) {
    HandEntry entry = storedEntry(name, target);
    entry.unixMode = 0120777;
    return entry;
}

// A deflated entry, compressed here with zlib.
inline HandEntry deflatedEntry(const std::string& name, const std::string& content) {
    HandEntry entry = storedEntry(name, content);
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    entry.data = out;
    entry.method = 8;
    return entry;
}

// The archive's bytes: local headers and data, the central directory, its end.
inline std::string handZip(const std::vector<HandEntry>& entries) {
    std::string zip;
    std::string directory;
    for (const HandEntry& entry : entries) {
        const auto offset = static_cast<uint32_t>(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, entry.flags);
        put16(zip, entry.method);
        put16(zip, entry.dosTime);
        put16(zip, entry.dosDate);
        put32(zip, entry.crc);
        put32(zip, entry.data.size());
        put32(zip, entry.size);
        const std::string& localName = entry.localName.value_or(entry.name);
        put16(zip, localName.size());
        put16(zip, 0);
        zip += localName;
        zip += entry.data;

        put32(directory, 0x02014b50);
        put16(directory, entry.unixMode ? (3 << 8) | 20 : 20);
        put16(directory, 20);
        put16(directory, entry.flags);
        put16(directory, entry.method);
        put16(directory, entry.dosTime);
        put16(directory, entry.dosDate);
        put32(directory, entry.crc);
        put32(directory, entry.compressedSize.value_or(static_cast<uint32_t>(entry.data.size())));
        put32(directory, entry.size);
        put16(directory, entry.name.size());
        put16(directory, entry.centralExtra.size());
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory,
              (entry.unixMode ? uint64_t{*entry.unixMode} << 16 : 0) | entry.dosAttributes);
        put32(directory, entry.localHeader.value_or(offset));
        directory += entry.name;
        directory += entry.centralExtra;
    }
    const auto directoryOffset = zip.size();
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, entries.size());
    put16(zip, entries.size());
    put32(zip, directory.size());
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

} // namespace testing_support
