// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/extract/entry_name.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// What becomes of a restored file whose name a different file holds already:
// by default both are kept, the restored one beside it under a dated name.
enum class WhenExisting { KeepBoth, Replace, Skip };

struct ExtractRequest {
    std::string archive; // host paths
    std::string folder;
    // Entry names, a folder's name standing for all below it, or patterns with
    // * and ?; none: every entry.
    std::vector<std::string> names;
    WhenExisting existing = WhenExisting::KeepBoth;
    // Names are exact entry names: no folder stands for what it holds, and *
    // and ? are themselves, for a caller that names files it was told of.
    bool exactNames = false;
    // Entries of exactly these names are left out, whatever else chose them.
    std::vector<std::string> except;
    // Nothing is written: each chosen file whose name a different file holds
    // already is told instead, by the same names' checks and the same rule of
    // what is identical, so that a caller can ask what becomes of it first.
    bool conflictsOnly = false;
    NameRules rules = NameRules::Posix;
    std::string today; // "2027-01-04", for restored copies' names
    // When set, told first how many files the chosen entries hold and their
    // bytes, then of each such file once it is dealt with (restored, left as
    // it was or refused), for a caller that shows a long restore's progress.
    std::function<void(uint64_t files, uint64_t bytes)> starting;
    std::function<void(std::string_view name, uint64_t bytes)> fileDone;
};

struct ExtractOutcome {
    std::vector<std::string> refused; // "name: reason", each entry not restored
    unsigned restored = 0;
    // With conflictsOnly: the entries' names, in the archive's order.
    std::vector<std::string> conflicts;
    // Why the run ended before its end (a full disk, a failed write or
    // flush), naming the file; empty when it did not. What was restored
    // before stays complete.
    std::string failure;
};

// Restores the chosen entries below the folder: never anywhere else, never
// over a file that was there unless asked, each file checked against its CRC
// and size while written and put in place under its name only when complete.
// An error when the archive cannot be read at all.
platform::Result<ExtractOutcome> extractArchive(const ExtractRequest& request);

} // namespace ziptool
