// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/source_scan.h"

#include <zip.h>

#include <memory>
#include <string>
#include <vector>

namespace ziptool {

// Files that vanished, shrank, grew or changed while the archive was written;
// the archive is then written again without them. `fatal` names a failure of the
// tool itself (no memory): then nothing is written.
struct ReadProblems {
    std::vector<Skipped> files;
    std::string fatal;
};

// How a new file's data goes into the archive, decided when it is added.
enum class Packing {
    Deflate,        // compressed here, whole, at level 6; libzip copies the result
    Store,          // the data does not compress: kept as it is
    ChunkedDeflate, // too large to hold: deflated in chunks that form one stream
};

// Files up to this size are compressed whole in memory; it bounds what one file
// costs (the data and its compressed form).
constexpr uint64_t wholeFileLimit = 16u << 20;

// What sampling a file found: how to pack it, or (error set) that it cannot be
// opened, so that it is left out before anything is written.
struct Sample {
    Packing packing = Packing::Store;
    int error = 0;
};

// Opens each file, reads samples spread over it and tells whether its data
// compresses, on `workers` threads.
std::vector<Sample> sampleFiles(const std::vector<const SourceEntry*>& entries, unsigned workers);

class CompressionPipeline;

// Chunks of a large file handed to the pipeline as one job each.
constexpr uint64_t chunkSize = 4u << 20;

// A libzip source for one new file. Its data is read only when libzip writes the
// entry. Deflated files come from the pipeline: `chunks` jobs from `slot` on.
zip_source_t* makeFileSource(zip_t* archive, const SourceEntry& entry, Packing packing,
                             CompressionPipeline* pipeline, size_t slot, size_t chunks,
                             ReadProblems& problems);

} // namespace ziptool
