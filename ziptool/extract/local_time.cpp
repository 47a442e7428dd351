// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/local_time.h"

#include <array>

namespace ziptool {

namespace {

// Turns a moment into local text through one shared helper, to which the two public functions pass
// only their strftime pattern.
std::string formatted(int64_t seconds, const char* format) {
    std::tm local{};
    if (!localTimeOf(seconds, local))
        return "?";
    std::array<char, 64> text{};
    const size_t length = std::strftime(text.data(), text.size(), format, &local);
    // The length leaves out the terminating zero; it would be 0, giving an empty string, if the
    // text outgrew the buffer.
    return std::string(text.data(), length);
}

} // namespace

std::string isoLocalTime(int64_t seconds) {
    return formatted(seconds, "%Y-%m-%dT%H:%M:%S");
}

std::string isoLocalDate(int64_t seconds) {
    return formatted(seconds, "%Y-%m-%d");
}

} // namespace ziptool
