// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/pipeline_shape.h"

#include <algorithm>

namespace ziptool {

namespace {

// A worker's share of the memory: its compressors, the piece it reads, the
// output it makes and about two finished outputs waiting for the writer.
constexpr uint64_t piecesPerWorker = 4;

uint64_t workerCost(uint64_t piece) {
    return compressorsCost + piecesPerWorker * piece;
}

} // namespace

PipelineShape pipelineShape(unsigned cores) {
    const uint64_t most = pipelineMemory / workerCost(smallestPiece);
    PipelineShape shape;
    shape.workers = static_cast<unsigned>(std::clamp<uint64_t>(cores, 1, most));
    const uint64_t share = pipelineMemory / shape.workers;
    uint64_t piece = largestPiece;
    while (piece > smallestPiece && workerCost(piece) > share)
        piece /= 2;
    shape.pieceSize = piece;
    // Finished outputs and the pieces being read count against the budget;
    // the outputs being made and the compressors do not.
    shape.budget = (piecesPerWorker - 1) * piece * shape.workers;
    return shape;
}

} // namespace ziptool
