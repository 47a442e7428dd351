// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/spooled_list.h"
#include "ziptool/scan/source_entry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ziptool {

// The form an entry takes in a spool, for the lists that keep more of each
// too. A path too long for the spool's window is refused.
struct SourceRecord {
    using Item = SourceEntry;
    static platform::Status append(std::vector<uint8_t>& record, const SourceEntry& entry);
    // Its path is valid until the reader's next call.
    static std::optional<SourceEntry> read(Spool::Reader& reader);
};

// The entries of a scan in the order it found them.
using SourceList = SpooledList<SourceRecord>;

} // namespace ziptool
