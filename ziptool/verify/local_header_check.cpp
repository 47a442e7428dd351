// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/verify/local_header_check.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"
#include "ziptool/read/local_header.h"

#include <span>
#include <vector>

namespace ziptool {

// Checks in order of cost: the fixed part's place and signature, the room for the name and extra
// field, then their bytes, which localHeaderDisagreement compares with the central record. The
// first check to fail gives the reason, and later ones rely on those before.
std::string localHeaderProblem(const NativeFile& archive, uint64_t fileSize,
                               const ArchiveEntry& entry) {
    uint8_t header[localHeaderSize];
    // Subtracting only after the comparison keeps a huge offset from wrapping, as offset plus
    // header size could. The signature is looked at only once the header is read whole.
    if (entry.localHeader > fileSize || fileSize - entry.localHeader < localHeaderSize ||
        readFullyAt(archive, header, localHeaderSize, entry.localHeader) !=
            static_cast<int64_t>(localHeaderSize) ||
        read32(header) != localSignature)
        return "its local header is missing";
    // Two 16-bit lengths come to 131,070 at most, which bounds the buffer below.
    const uint64_t variable = uint64_t{read16(header + 26)} + read16(header + 28);
    if (fileSize - entry.localHeader - localHeaderSize < variable)
        return "its local header runs past the archive's end";
    std::vector<uint8_t> names(static_cast<size_t>(variable));
    if (readFullyAt(archive, names.data(), names.size(), entry.localHeader + localHeaderSize) !=
        static_cast<int64_t>(names.size()))
        return "its local header cannot be read";
    const uint16_t nameLength = read16(header + 26);
    // A view into names, which must outlive the comparison.
    const std::string_view localName(reinterpret_cast<const char*>(names.data()), nameLength);
    // The same rule as the update's copy and the extraction: one archive is
    // refused, or not, whichever reads it.
    return localHeaderDisagreement(
        header, localName, std::span(names).subspan(nameLength),
        {entry.name, entry.size, entry.compressedSize, entry.crc, entry.method});
}

} // namespace ziptool
