// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/source_scan.h"

#include <zip.h>

#include <memory>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace ziptool {

// Files that vanished, shrank, grew or changed while the archive was written;
// the archive is then written again without them.
struct ReadProblems {
    std::vector<std::string> files; // host paths
    std::vector<std::string> reasons;
};

// How a new file's data goes into the archive, decided when it is added.
enum class Packing {
    Deflate,     // compressed here, whole, at level 6; libzip copies the result
    Store,       // the data does not compress: kept as it is
    LibzipDeflate, // too large to hold: libzip's own stream at level 6
};

// Files up to this size are compressed whole in memory; it bounds what one file
// costs (the data and its compressed form).
constexpr uint64_t wholeFileLimit = 32u << 20;

// Reads the start of a file and tells whether its data compresses.
Packing choosePacking(const SourceEntry& entry, libdeflate_compressor* compressor);

// A libzip source for one new file. Its data is read (and for Deflate
// compressed) only when libzip writes the entry, so one file at a time is held.
zip_source_t* makeFileSource(zip_t* archive, const SourceEntry& entry, Packing packing,
                             libdeflate_compressor* compressor, ReadProblems& problems);

} // namespace ziptool
