// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>

namespace ziptool {

// How the compression pipeline is cut for the cores at hand, so that every
// worker stays busy and the whole stays within the tool's memory goal: more
// workers take smaller pieces rather than more memory.
struct PipelineShape {
    unsigned workers = 1;
    // A large file's pieces, and the largest file read and compressed whole.
    uint64_t pieceSize = 0;
    // What finished and running jobs may hold at once (their input).
    uint64_t budget = 0;
};

// What a worker holds besides its pieces: its compressors (libdeflate's for
// whole files and for telling random data, zlib's for a large file's pieces)
// and their scratch.
constexpr uint64_t compressorsCost = (1u << 20) + (128u << 10);

// What the pipeline's pieces and compressors may take together; the rest of
// the tool (the scan's list, the directory's spool, the writer's buffer)
// stays below the remainder of 64 MiB.
constexpr uint64_t pipelineMemory = 48u << 20;

constexpr uint64_t smallestPiece = 128u << 10;
constexpr uint64_t largestPiece = 4u << 20;

// Each worker holds a piece it reads and the output it makes, and the budget
// lets about two finished pieces per worker wait for the writer; pieces are a
// power of two between the smallest and the largest. Past the cores the
// smallest pieces fit, more workers would only take more memory.
PipelineShape pipelineShape(unsigned cores);

} // namespace ziptool
