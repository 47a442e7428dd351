// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/compress/packing.h"
#include "ziptool/scan/scan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ziptool {

// What the look before writing found: how to pack a file, or (error set) that it
// cannot be opened, so that it is left out before anything is written.
struct Sample {
    Packing packing = Packing::Whole;
    int error = 0; // the system's reason (a SystemCode)
};

// Finds the files that cannot be read, and samples those larger than
// wholeLimit, on `workers` threads. Whole files are not opened here: the read
// that compresses them decides whether they are stored.
std::vector<Sample> sampleFiles(const Scan& scan, const std::vector<const SourceEntry*>& entries,
                                unsigned workers, uint64_t wholeLimit);

} // namespace ziptool
