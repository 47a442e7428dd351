// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The numbers of the zip format the tool reads and writes.
#pragma once

#include <cstdint>

namespace ziptool {

inline constexpr uint32_t localSignature = 0x04034b50;
inline constexpr uint32_t descriptorSignature = 0x08074b50;
inline constexpr uint32_t recordSignature = 0x02014b50;
inline constexpr uint32_t zip64EndSignature = 0x06064b50;
inline constexpr uint32_t zip64LocatorSignature = 0x07064b50;
inline constexpr uint32_t endSignature = 0x06054b50;

inline constexpr uint64_t localHeaderSize = 30; // before the name and extra field
inline constexpr uint64_t endRecordSize = 22;   // before the comment
inline constexpr uint64_t zip64LocatorSize = 20;
inline constexpr uint64_t zip64EndSize = 56;

inline constexpr uint16_t zip64FieldId = 0x0001;
// Info-ZIP's field of an entry's name in UTF-8, beside a name in another
// encoding: a version, the CRC-32 of that name, then the UTF-8 one.
inline constexpr uint16_t unicodePathFieldId = 0x7075;
// A 32-bit size or offset of this value is in the Zip64 field instead.
inline constexpr uint32_t seeZip64 = 0xFFFFFFFF;

inline constexpr uint16_t encryptedFlag = 0x0001;
inline constexpr uint16_t descriptorFlag = 0x0008; // sizes and CRC after the data
inline constexpr uint16_t utf8Flag = 0x0800;

} // namespace ziptool
