// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/format/entry_time.h"

#include "ziptool/format/little_endian.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace ziptool {

namespace {

constexpr int64_t windowsEpoch = 11644473600; // seconds from 1601 to 1970
constexpr int64_t ticksPerSecond = 10000000;
// The NTFS field's range in seconds since 1970: its 64 bits, kept signed as
// Windows keeps them.
constexpr int64_t ntfsFirst = -windowsEpoch;
constexpr int64_t ntfsLast = std::numeric_limits<int64_t>::max() / ticksPerSecond - windowsEpoch;

int64_t ntfsTicksOf(int64_t mtime) {
    return (std::clamp(mtime, ntfsFirst, ntfsLast) + windowsEpoch) * ticksPerSecond;
}

// A reader of the extended timestamp takes it as signed or unsigned by what the
// DOS time says; both are certain only from 1970 to 2038.
bool extendedIsUnambiguous(int64_t mtime) {
    return mtime >= 0 && mtime <= std::numeric_limits<int32_t>::max();
}

bool extendedHolds(int64_t mtime) {
    return mtime >= std::numeric_limits<int32_t>::min() &&
           mtime <= std::numeric_limits<uint32_t>::max();
}

bool localTime(time_t time, struct tm& local) {
#ifdef _WIN32
    return ::localtime_s(&local, &time) == 0;
#else
    return ::localtime_r(&time, &local) != nullptr;
#endif
}

} // namespace

DosTime dosTimeOf(int64_t mtime) {
    // Clamped before the conversion, too: a time_t far out of range has no
    // local time at all.
    constexpr int64_t margin = int64_t{2} * 86400;
    constexpr int64_t before1980 = 315532800 - margin;
    constexpr int64_t after2107 = 4354819200 + margin;
    const auto clamped = static_cast<time_t>(std::clamp(mtime, before1980, after2107));
    struct tm local {};
    if (!localTime(clamped, local) || local.tm_year < 80)
        return {0, (1 << 5) | 1}; // 1980-01-01 00:00:00
    if (local.tm_year > 207)
        return {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
    return {static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)),
            static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                  local.tm_mday)};
}

int64_t secondsOfDosTime(DosTime dos) {
    struct tm local {};
    local.tm_year = ((dos.date >> 9) & 0x7F) + 80;
    local.tm_mon = ((dos.date >> 5) & 0x0F) - 1;
    local.tm_mday = dos.date & 0x1F;
    local.tm_hour = (dos.time >> 11) & 0x1F;
    local.tm_min = (dos.time >> 5) & 0x3F;
    local.tm_sec = (dos.time & 0x1F) * 2;
    local.tm_isdst = -1;
    return static_cast<int64_t>(::mktime(&local));
}

std::vector<ExtraField> timeFieldsOf(int64_t mtime) {
    std::vector<ExtraField> fields;
    if (extendedHolds(mtime)) {
        std::vector<uint8_t> data{0x01}; // the modification time alone
        put(data, static_cast<uint32_t>(mtime), 4);
        fields.push_back({extendedTimestampId, std::move(data)});
    }
    if (!extendedIsUnambiguous(mtime)) {
        // Reserved, then the one attribute: the three times, all this one.
        std::vector<uint8_t> data;
        put(data, 0, 4);
        put(data, 0x0001, 2);
        put(data, 24, 2);
        for (int time = 0; time < 3; ++time)
            put(data, static_cast<uint64_t>(ntfsTicksOf(mtime)), 8);
        fields.push_back({ntfsTimesId, std::move(data)});
    }
    return fields;
}

void readTimeField(uint16_t id, const uint8_t* data, uint16_t length, StoredTime& stored) {
    if (id == extendedTimestampId && length >= 5 && (data[0] & 0x01) != 0) {
        stored.extended = read32(data + 1);
        return;
    }
    if (id != ntfsTimesId)
        return;
    // Reserved, then attributes by tag and size; tag 1 holds the three times.
    for (uint32_t at = 4; at + 4 <= length;) {
        const uint16_t tag = read16(data + at);
        const uint16_t size = read16(data + at + 2);
        if (at + 4 + size > length)
            return;
        if (tag == 0x0001 && size >= 8) {
            stored.ntfs = static_cast<int64_t>(read64(data + at + 4));
            return;
        }
        at += 4 + size;
    }
}

bool timeMatches(const StoredTime& stored, int64_t mtime) {
    if (stored.ntfs) {
        // Another tool's finer time, compared to the second the file system gave.
        const int64_t ticks = *stored.ntfs;
        const int64_t seconds =
            ticks / ticksPerSecond - (ticks % ticksPerSecond < 0 ? 1 : 0) - windowsEpoch;
        return seconds == std::clamp(mtime, ntfsFirst, ntfsLast);
    }
    if (stored.extended) {
        const uint32_t raw = *stored.extended;
        return mtime == static_cast<int64_t>(raw) ||
               mtime == static_cast<int64_t>(static_cast<int32_t>(raw));
    }
    // Converted only here: a local time costs more than the rest of the check.
    const int64_t kept = stored.dosSeconds ? *stored.dosSeconds : secondsOfDosTime(stored.dos);
    return kept == secondsOfDosTime(dosTimeOf(mtime));
}

} // namespace ziptool
