// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ziptool {

// An entry's modification time is kept in up to three places. The DOS time of
// the entry itself (local time, two-second steps) holds only 1980 to 2107; the
// extended timestamp field (0x5455) holds seconds from 1901 to 2106 in 32 bits;
// the NTFS field (0x000a), which Info-ZIP writes on Windows, holds 100 ns steps
// from 1601 on. Each time goes where it fits exactly: the DOS time always,
// clamped to its range; the extended timestamp where 32 bits hold the time; the
// NTFS field where the extended timestamp cannot say the time unambiguously.
constexpr uint16_t extendedTimestampId = 0x5455;
constexpr uint16_t ntfsTimesId = 0x000a;

struct DosTime {
    uint16_t time = 0;
    uint16_t date = 0;
};

// The DOS fields for a time, clamped to 1980-01-01 00:00:00 and 2107-12-31
// 23:59:58 in local time.
DosTime dosTimeOf(int64_t mtime);
// What a reader makes of DOS fields, as seconds since 1970.
int64_t secondsOfDosTime(DosTime dos);

// The extra fields a time needs besides the DOS time: id and data of each.
struct ExtraField {
    uint16_t id;
    std::vector<uint8_t> data;
};
std::vector<ExtraField> timeFieldsOf(int64_t mtime);

// The times an entry keeps, as read from its DOS fields and extra fields.
struct StoredTime {
    DosTime dos;                       // as the record holds them
    std::optional<int64_t> dosSeconds; // what a reader made of them, where one did
    std::optional<uint32_t> extended;  // the extended timestamp's raw 32 bits
    std::optional<int64_t> ntfs;       // 100 ns steps since 1601
};
// Reads the extended timestamp or NTFS field into `stored` when it is one of them.
void readTimeField(uint16_t id, const uint8_t* data, uint16_t length, StoredTime& stored);

// Whether an entry that keeps `stored` still shows a file modified at mtime
// (seconds since 1970), at the finest precision that was kept: an unchanged
// file is always found unchanged, whatever its time.
bool timeMatches(const StoredTime& stored, int64_t mtime);

} // namespace ziptool
