// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// Little-endian fields for zip records a test builds by hand, so it can lay out
// what no writer of ours makes. Written apart from ziptool/little_endian.h: an
// archive built here shares no mistake with the code it checks.
inline void put16(std::string& to, uint64_t value) {
    to += static_cast<char>(value & 0xFF);
    to += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& to, uint64_t value) {
    put16(to, value & 0xFFFF);
    put16(to, (value >> 16) & 0xFFFF);
}

inline void put64(std::string& to, uint64_t value) {
    put32(to, value & 0xFFFFFFFF);
    put32(to, value >> 32);
}

} // namespace testing_support
