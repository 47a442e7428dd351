// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/read/local_header.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"

#include <optional>

namespace ziptool {

namespace {

// A local header's size, taken from its Zip64 field where its 32 bits say so;
// none when that field lacks it. The field holds the size first, then the
// compressed size, each only where the fixed part leaves it to the field.
std::optional<uint64_t> localSize(const uint8_t* fixed, std::span<const uint8_t> extra,
                                  bool compressed) {
    const uint32_t size = read32(fixed + 22);
    const uint32_t packed = read32(fixed + 18);
    const uint32_t own = compressed ? packed : size;
    if (own != seeZip64)
        return own;
    const std::optional<std::span<const uint8_t>> field = extraField(extra, zip64FieldId);
    const size_t at = compressed && size == seeZip64 ? 8 : 0;
    if (!field || at + 8 > field->size())
        return std::nullopt;
    return read64(field->data() + at);
}

} // namespace

RecordedEntry recordedOf(const DirectoryRecord& record) {
    return {record.name, record.size, record.compressedSize, record.crc, record.method};
}

std::string localHeaderDisagreement(const uint8_t* fixed, std::string_view name,
                                    std::span<const uint8_t> extra, const RecordedEntry& recorded) {
    const bool described = (read16(fixed + 6) & descriptorFlag) != 0;
    if (name != recorded.name)
        return "its local header gives another name than its directory";
    if (read16(fixed + 8) != recorded.method)
        return "its local header gives another method than its directory";
    const uint32_t crc = read32(fixed + 14);
    if (crc != recorded.crc && !(described && crc == 0))
        return "its local header gives another CRC than its directory";
    for (const bool compressed : {false, true}) {
        const std::optional<uint64_t> size = localSize(fixed, extra, compressed);
        const uint64_t expected = compressed ? recorded.compressedSize : recorded.size;
        // A size the header leaves to a Zip64 field it lacks says nothing.
        if (size && *size != expected && !(described && *size == 0))
            return "its local header gives other sizes than its directory";
    }
    return {};
}

} // namespace ziptool
