// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/number_format.h"

#include <cmath>
#include <cstdint>

namespace corvane {

// Rounds the magnitude to a whole number, writes its digits and groups them from the right; the
// sign joins last, outside the grouping.
std::string FormatGrouped(double value, const platform::Locale& locale) {
    const double whole = std::round(std::fabs(value));
    // The bound stays below 2^64, about 1.845e19, past which the conversion to uint64_t is
    // undefined.
    std::string digits = whole < 1.8e19 ? std::to_string(static_cast<uint64_t>(whole))
                                        : std::to_string(static_cast<long double>(whole));
    if (const size_t dot = digits.find('.'); dot != std::string::npos)
        digits.resize(dot);
    std::string grouped;
    const size_t count = digits.size();
    for (size_t i = 0; i < count; ++i) {
        // "1234567" has count 7, so separators go before i = 1 and i = 4, giving "1,234,567" with
        // a comma.
        if (i > 0 && (count - i) % 3 == 0)
            grouped += locale.thousandsSeparator();
        grouped += digits[i];
    }
    // A value such as -0.4 rounds to zero and is written "0", without a sign.
    return value < 0 && whole > 0 ? "-" + grouped : grouped;
}

} // namespace corvane
