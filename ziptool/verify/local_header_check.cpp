// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/verify/local_header_check.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"
#include "ziptool/read/directory_reader.h"

#include <optional>
#include <span>
#include <vector>

namespace ziptool {

namespace {

struct LocalSizes {
    uint64_t compressed = 0;
    uint64_t size = 0;
};

// The sizes the header gives, its Zip64 field's where it points to one (size
// first, then compressed size, each only where the fixed field says so).
std::optional<LocalSizes> localSizes(const uint8_t* header, std::span<const uint8_t> extra) {
    LocalSizes sizes{read32(header + 18), read32(header + 22)};
    if (sizes.compressed != seeZip64 && sizes.size != seeZip64)
        return sizes;
    const std::optional<std::span<const uint8_t>> zip64 = extraField(extra, zip64FieldId);
    size_t at = 0;
    for (uint64_t* field : {&sizes.size, &sizes.compressed}) {
        if (*field != seeZip64)
            continue;
        if (!zip64 || zip64->size() < at + 8)
            return std::nullopt;
        *field = read64(zip64->data() + at);
        at += 8;
    }
    return sizes;
}

} // namespace

std::string localHeaderProblem(const NativeFile& archive, uint64_t fileSize,
                               const ArchiveEntry& entry) {
    uint8_t header[localHeaderSize];
    if (entry.localHeader > fileSize || fileSize - entry.localHeader < localHeaderSize ||
        readFullyAt(archive, header, localHeaderSize, entry.localHeader) !=
            static_cast<int64_t>(localHeaderSize) ||
        read32(header) != localSignature)
        return "its local header is missing";
    const uint64_t variable = uint64_t{read16(header + 26)} + read16(header + 28);
    if (fileSize - entry.localHeader - localHeaderSize < variable)
        return "its local header runs past the archive's end";
    std::vector<uint8_t> names(static_cast<size_t>(variable));
    if (readFullyAt(archive, names.data(), names.size(), entry.localHeader + localHeaderSize) !=
        static_cast<int64_t>(names.size()))
        return "its local header cannot be read";
    const std::string_view localName(reinterpret_cast<const char*>(names.data()),
                                     read16(header + 26));
    if (localName != entry.name)
        return "its local header names another entry";
    if (read16(header + 8) != entry.method)
        return "its local header gives another method";
    // With a data descriptor the header may hold zeros where the CRC and sizes go.
    if ((read16(header + 6) & descriptorFlag) != 0)
        return {};
    if (read32(header + 14) != entry.crc)
        return "its local header gives another CRC";
    const std::optional<LocalSizes> sizes =
        localSizes(header, std::span(names).subspan(read16(header + 26)));
    if (!sizes)
        return "its local header's Zip64 field lacks a size";
    if (sizes->size != entry.size || sizes->compressed != entry.compressedSize)
        return "its local header gives other sizes";
    return {};
}

} // namespace ziptool
