// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/scan/scan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace ziptool {

// How a new file's data goes into the archive.
enum class Packing {
    Whole,   // read and compressed whole here; stored when it does not shrink
    Store,   // a large file none of whose samples shrink: copied as it is
    Chunked, // a large file, in chunks that form one deflate stream; chunks that
             // do not shrink go in as stored blocks
};

// Files up to this size are read whole into memory; it bounds what one file
// costs (its data and their compressed form).
constexpr uint64_t wholeFileLimit = 16u << 20;

// Chunks of a large file handed to the pipeline as one job each.
constexpr uint64_t chunkSize = 4u << 20;

// What the look before writing found: how to pack a file, or (error set) that it
// cannot be opened, so that it is left out before anything is written.
struct Sample {
    Packing packing = Packing::Whole;
    int error = 0; // the system's reason (a SystemCode)
};

// Finds the files that cannot be read, and samples the large ones, on
// `workers` threads. Whole files are not opened here: the read that compresses
// them decides whether they are stored.
std::vector<Sample> sampleFiles(const Scan& scan, const std::vector<const SourceEntry*>& entries,
                                unsigned workers);

// Whether data shrink by at least 3% at the fastest level; scratch takes the
// output, which is thrown away.
bool compresses(const uint8_t* data, size_t size, libdeflate_compressor* fastest,
                std::vector<uint8_t>& scratch);

} // namespace ziptool
