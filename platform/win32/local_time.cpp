// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/local_time.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace platform {

// Writes seconds since 1970 as local date and time, to the minute; tm counts years from 1900 and
// months from 0, so 124 and 0 print as 2024-01.
std::string localDateTime(int64_t seconds) {
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_s(&local, &moment);
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text.data();
}

} // namespace platform
