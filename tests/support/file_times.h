// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// A file's modification time, set and read as the user's clock shows it
// ("2026-11-03 10:00:00"), for worlds whose archives keep their files' times.
#pragma once

#include "support/host_path.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// Seconds since 1970 of a local time "YYYY-MM-DD HH:MM:SS"; none when the text
// is of another form.
inline std::optional<int64_t> localSeconds(const std::string& text) {
    // The digits of each field, and the separator that follows it.
    constexpr struct {
        size_t at;
        size_t digits;
        char after;
    } fields[] = {{0, 4, '-'}, {5, 2, '-'}, {8, 2, ' '}, {11, 2, ':'}, {14, 2, ':'}, {17, 2, 0}};
    int values[6] = {};
    if (text.size() != 19)
        return std::nullopt;
    for (size_t i = 0; i < 6; ++i) {
        const char* start = text.data() + fields[i].at;
        const auto [end, error] = std::from_chars(start, start + fields[i].digits, values[i]);
        if (error != std::errc() || end != start + fields[i].digits ||
            (fields[i].after != 0 && *end != fields[i].after))
            return std::nullopt;
    }
    std::tm local{};
    local.tm_year = values[0] - 1900;
    local.tm_mon = values[1] - 1;
    local.tm_mday = values[2];
    local.tm_hour = values[3];
    local.tm_min = values[4];
    local.tm_sec = values[5];
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

inline std::string localText(int64_t seconds) {
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

inline bool setModified(const std::string& hostPath, int64_t seconds) {
    std::error_code error;
    std::filesystem::last_write_time(
        fsPath(hostPath),
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))),
        error);
    return !error;
}

inline std::optional<int64_t> modifiedOf(const std::string& hostPath) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(fsPath(hostPath), error);
    if (error)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(time).time_since_epoch())
        .count();
}

} // namespace testing_support
