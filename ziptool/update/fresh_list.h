// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/compress/packing.h"
#include "ziptool/disk/spooled_list.h"
#include "ziptool/scan/source_entry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ziptool {

// A file a write stores anew: the scan's entry, the old entry it takes the
// place of (-1: none) and how it is packed. Its path lasts until the list's
// reader hands out the next.
struct FreshFile {
    SourceEntry entry;
    int64_t replaces = -1;
    Packing packing = Packing::Whole;
};

// The form a fresh file takes in a spool: the old entry it replaces and its
// packing, then the scan's entry as the scan's list keeps it.
struct FreshRecord {
    using Item = FreshFile;
    static platform::Status append(std::vector<uint8_t>& record, const FreshFile& file);
    static std::optional<FreshFile> read(Spool::Reader& reader);
};

// The files a write stores anew, in the order they are written: a first
// archive of a million files keeps no record of each in memory.
using FreshList = SpooledList<FreshRecord>;

} // namespace ziptool
