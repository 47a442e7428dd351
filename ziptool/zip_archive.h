// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ziptool {

// An open libzip archive, discarded (never written) unless closed on purpose.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The extended timestamp field (0x5455) keeps the modification time to the
// second; the DOS time of the entry itself has two-second steps.
constexpr uint16_t extendedTimestampId = 0x5455;

void setModificationTime(zip_t* archive, zip_uint64_t index, int64_t mtime);
// The entry's time from its extended timestamp, when it has one.
std::optional<int64_t> extendedModificationTime(zip_t* archive, zip_uint64_t index);

std::string archiveError(zip_t* archive);

// How a new entry's name is stored: flagged as UTF-8 when it is valid UTF-8,
// else byte for byte without the flag, as other zip tools store such names.
zip_flags_t nameEncoding(std::string_view name);

// The entry of this name, compared byte for byte (an entry another tool named in
// its own code page is found by the bytes of that name); -1 when there is none.
zip_int64_t locateEntry(zip_t* archive, const char* name);

} // namespace ziptool
