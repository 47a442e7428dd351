// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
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

// What a write is to store anew, and what of the old archive it replaces.
struct Plan {
    Plan(Spool::MakeFile makeFile, std::string failure)
        : fresh(std::move(makeFile), std::move(failure)) {}

    FreshList fresh;            // in the order the scan found them
    std::vector<bool> replaced; // the old entries fresh files take the place of
    uint64_t files = 0;         // fresh files but folders, and their bytes
    uint64_t bytes = 0;
};

// The files to store anew, in the order the scan found them: those the old
// archive (directory, none for a new one) lacks, and with onlyChanged those
// whose entry no longer shows them or fails its check (damaged). Files left
// out before are passed over; those that cannot be read are left out now,
// before anything is written, and named in skipped. Each batch is sampled on
// `workers` threads.
platform::Status planFresh(Plan& plan, OldDirectory* directory, const Scan& scan, bool onlyChanged,
                           Excluded& excluded, const std::set<uint64_t>& damaged, unsigned workers,
                           std::vector<Skipped>& skipped);

} // namespace ziptool
