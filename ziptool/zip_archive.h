// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/entry_time.h"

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

// Keeps the time in every field that can hold it (entry_time.h).
void setModificationTime(zip_t* archive, zip_uint64_t index, int64_t mtime);
// The times the entry keeps; st is its zip_stat.
StoredTime storedTimeOf(zip_t* archive, zip_uint64_t index, const zip_stat_t& st);

std::string archiveError(zip_t* archive);

// How a new entry's name is stored: flagged as UTF-8 when it is valid UTF-8,
// else byte for byte without the flag, as other zip tools store such names.
zip_flags_t nameEncoding(std::string_view name);

// The entry of this name, compared byte for byte (an entry another tool named in
// its own code page is found by the bytes of that name); -1 when there is none.
zip_int64_t locateEntry(zip_t* archive, const char* name);

} // namespace ziptool
