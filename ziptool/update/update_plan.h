// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/compress/pipeline_shape.h"
#include "ziptool/read/old_directory.h"
#include "ziptool/scan/scan.h"
#include "ziptool/update/fresh_entry.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ziptool {

// Files left out of an update, by path: they could not be read.
using Excluded = std::set<std::string, std::less<>>;

// What a plan is made from.
struct PlanInput {
    const Scan& scan;
    OldDirectory* directory = nullptr; // the old archive's; none for a new one
    bool onlyChanged = false;
    const Excluded& excluded;           // left out before: passed over
    const std::set<uint64_t>& damaged;  // old entries whose data fail their check
    unsigned workers = 1;               // the threads each batch is sampled on
    uint64_t wholeLimit = largestPiece; // larger files are sampled and chunked
    Spool::MakeFile makeFile;           // where the list goes once it outgrows memory
    std::string failure;                // how a failure to keep the list is worded
};

// What a write is to store anew, and what of the old archive it replaces.
struct Plan {
    Plan(Spool::MakeFile makeFile, std::string failure)
        : fresh(std::move(makeFile), std::move(failure)) {}

    FreshList fresh;            // in the order the scan found them
    std::vector<bool> replaced; // the old entries fresh files take the place of
    uint64_t files = 0;         // fresh files but folders, and their bytes
    uint64_t bytes = 0;
    Excluded unreadable;          // left out now, by path
    std::vector<Skipped> skipped; // the same, by host path and with the reason
};

// The files to store anew, in the order the scan found them: those the old
// archive lacks, and with onlyChanged those whose entry no longer shows them
// or fails its check. Those that cannot be read are left out now, before
// anything is written.
platform::Result<Plan> planFresh(const PlanInput& input);

} // namespace ziptool
