// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Numbers as a zip archive stores them: little-endian, whatever the machine.
#pragma once

#include <cstdint>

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

} // namespace ziptool
