// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>

namespace ziptool {

// A FILETIME (100 ns steps since 1601, UTC) as seconds since 1970, rounded down
// like a POSIX time, so that the scan and every later look at a file agree.
inline int64_t unixSeconds(uint32_t high, uint32_t low) {
    constexpr int64_t from1601 = 116444736000000000;
    constexpr int64_t perSecond = 10000000;
    const int64_t ticks = static_cast<int64_t>((uint64_t{high} << 32) | low) - from1601;
    return ticks >= 0 ? ticks / perSecond : -((-ticks + perSecond - 1) / perSecond);
}

} // namespace ziptool
