// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// A file's modification time, set and read as the user's clock shows it
// ("2026-11-03 10:00:00"), for worlds whose archives keep their files' times.
#pragma once

#include "support/host_path.h"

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
    std::tm local{};
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec) != 6)
        return std::nullopt;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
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
