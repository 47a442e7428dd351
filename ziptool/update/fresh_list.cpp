// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/update/fresh_list.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/scan/source_list.h"

namespace ziptool {

namespace {

// Turns fresh files into spool bytes and back; append and read must keep the same order, 8 bytes
// for replaces and 1 for packing ahead of the scan's record.
constexpr uint64_t fixedSize = 8 + 1;

} // namespace

platform::Status FreshRecord::append(std::vector<uint8_t>& record, const FreshFile& file) {
    put(record, static_cast<uint64_t>(file.replaces), 8);
    put(record, static_cast<uint8_t>(file.packing), 1);
    return SourceRecord::append(record, file.entry);
}

std::optional<FreshFile> FreshRecord::read(Spool::Reader& reader) {
    const uint8_t* fixed = reader.next(fixedSize);
    if (fixed == nullptr)
        return std::nullopt;
    FreshFile file;
    // A replaces of -1 is kept as the largest 64-bit value, and this cast brings back -1.
    file.replaces = static_cast<int64_t>(read64(fixed));
    file.packing = static_cast<Packing>(fixed[8]);
    const std::optional<SourceEntry> entry = SourceRecord::read(reader);
    if (!entry)
        return std::nullopt;
    file.entry = *entry;
    return file;
}

} // namespace ziptool
