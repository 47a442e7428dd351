// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/read/directory_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ziptool {

// What a central record says of its entry, which the entry's local header
// must not contradict.
struct RecordedEntry {
    std::string_view name;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    uint16_t method = 0;
};

RecordedEntry recordedOf(const DirectoryRecord& record);

// Why a local header (its fixed part of localHeaderSize bytes, then its name
// and extra field) contradicts its central record; empty when it does not.
// Readers that trust one and writers that trust the other would see two
// different entries: Info-ZIP's and 7-Zip's tests reject such an archive. A
// header whose entry ends in a data descriptor may leave its CRC and sizes 0.
std::string localHeaderDisagreement(const uint8_t* fixed, std::string_view name,
                                    std::span<const uint8_t> extra, const RecordedEntry& recorded);

} // namespace ziptool
