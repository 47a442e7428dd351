// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/schedule_period.h"

#include <ctime>

namespace commandline {

int64_t periodStart(Frequency frequency, int64_t now) {
    const auto seconds = static_cast<std::time_t>(now);
    std::tm local = *std::localtime(&seconds);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    if (frequency == Frequency::Monthly)
        local.tm_mday = 1;
    else if (frequency == Frequency::Weekly)
        local.tm_mday -= (local.tm_wday + 6) % 7; // back to Monday; mktime mends the month
    // Whatever daylight saving time midnight falls in.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

bool isDue(Frequency frequency, std::optional<int64_t> lastGood, int64_t now) {
    return !lastGood || *lastGood < periodStart(frequency, now);
}

} // namespace commandline
