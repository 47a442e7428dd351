// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Numbers as a zip archive stores them: little-endian, whatever the machine.
#pragma once

#include <cstdint>
#include <vector>

namespace ziptool {

inline uint16_t read16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t read32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

inline uint64_t read64(const uint8_t* at) {
    return static_cast<uint64_t>(read32(at)) | (static_cast<uint64_t>(read32(at + 4)) << 32);
}

// Appends the low `bytes` bytes of value.
inline void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void write32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void write64(uint8_t* at, uint64_t value) {
    write32(at, static_cast<uint32_t>(value));
    write32(at + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace ziptool
