// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Today's date as the program reads it from the system, for tests whose
// worlds must match a real run's: its archive names carry the month.
#pragma once

#include "platform/system_info.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace testing_support {

inline platform::Date localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The year and month an archive made today is named with, "202701".
inline std::string localYearMonth() {
    const platform::Date date = localToday();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d", date.year, date.month);
    return text;
}

} // namespace testing_support
