// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "history/utc_time.h"

#include <charconv>
#include <cstdio>

namespace history {

namespace {

// Converts between seconds since 1970 and UTC text such as "1970-01-01T00:00:00Z". utcText splits
// the seconds into days and a rest and gets the date from civilFromDays; utcSeconds checks the
// text, reads its numbers through digits and goes back through daysFromCivil. The two date
// functions are inverses and share the same day offset, so a change to one needs its match in the
// other.
constexpr int64_t secondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (Howard Hinnant's algorithms): no time zone, no library's range.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day last. For 1970-01-01 the year becomes
    // 1969, era 4, year of era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 is
    // 719468, so the result is 0.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

struct Civil {
    int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The corrections take out leap days before dividing. The last day of an era, 146096, gives
    // year 399; plain division by 365 would give 400.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Fails unless all `count` characters are digits; a sign or space is refused too.
std::optional<unsigned> digits(std::string_view text, size_t at, size_t count) {
    unsigned value = 0;
    const char* end = text.data() + at + count;
    if (at + count > text.size() || std::from_chars(text.data() + at, end, value).ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

std::string utcText(int64_t seconds) {
    int64_t days = seconds / secondsPerDay;
    int64_t rest = seconds % secondsPerDay;
    // Before 1970 the remainder is negative: -1 becomes day -1 and rest 86399, which is
    // 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += secondsPerDay;
        --days;
    }
    const Civil date = civilFromDays(days);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(date.year), date.month, date.day,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}

std::optional<int64_t> utcSeconds(std::string_view text) {
    // The length is tested first, which keeps the indexes after it in range.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    return daysFromCivil(*year, *month, *day) * secondsPerDay + int64_t{*hour} * 3600 +
           int64_t{*minute} * 60 + *second;
}

} // namespace history
