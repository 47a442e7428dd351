// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/packing.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>

namespace ziptool {

// Judges by trial whether data shrink, weighs the two ways of deflating chunks, and cuts files
// into jobs. The trials rest on libdeflate returning 0 when its output does not fit: 16384 bytes
// get room for 15893, so any other result means enough was saved. jobsOf yields as many jobs per
// file as jobCount says, and the job numbers count on that. scratch only grows, so calls can share
// it.
bool compresses(const uint8_t* data, size_t size, libdeflate_compressor* fastest,
                std::vector<uint8_t>& scratch) {
    scratch.resize(std::max(scratch.size(), size));
    return libdeflate_deflate_compress(fastest, data, size, scratch.data(),
                                       static_cast<size_t>(deflatedLimit(size))) != 0;
}

bool worthDeflating(const uint8_t* data, uint64_t length, libdeflate_compressor* fastest,
                    std::vector<uint8_t>& scratch) {
    constexpr uint64_t piece = 16u << 10;
    if (length <= 4 * piece)
        return true; // the real attempt costs little more
    // Past 64 KiB the three pieces cannot overlap: 100 KiB is tried at 0, 42 and 84 KiB.
    for (const uint64_t at : {uint64_t{0}, (length - piece) / 2, length - piece}) {
        if (compresses(data + at, piece, fastest, scratch))
            return true;
    }
    return false;
}

// A piece deflated apart loses what the window before it would have matched:
// measured at about 0.4% of the output for pieces of 512 KiB, twice that for
// half the size; never counted below a tenth of a percent.
bool betterApart(size_t apartSize, size_t primedSize, uint64_t pieceSize) {
    constexpr uint64_t perMille = 4;
    constexpr uint64_t measuredPiece = 512u << 10;
    // In thousandths: pieces of 128 KiB give 16, so apart wins up to 984 bytes for every 1000
    // primed; at 4 MiB the division gives 0, raised to 1. The cap of 999 below keeps the
    // subtraction from wrapping.
    const uint64_t loss =
        std::max<uint64_t>(1, perMille * measuredPiece / std::max<uint64_t>(pieceSize, 1));
    return uint64_t{apartSize} * 1000 <=
           uint64_t{primedSize} * (1000 - std::min<uint64_t>(loss, 999));
}

uint64_t jobCount(const SourceEntry& entry, Packing packing, uint64_t chunkSize) {
    if (entry.folder || packing == Packing::Store)
        return 0;
    if (packing == Packing::Whole)
        return 1;
    // Rounded up: 300 KiB in chunks of 128 KiB make 3 jobs. chunkSize must not be zero here.
    return (entry.size + chunkSize - 1) / chunkSize;
}

JobSource jobsOf(PackedFiles files, uint64_t chunkSize) {
    struct State {
        PackedFiles files;
        uint64_t chunkSize;
        std::shared_ptr<const KeptEntry> file;
        bool whole = true;
        bool apart = false;
        uint64_t jobs = 0;
        uint64_t chunk = 0;
    };
    auto state = std::make_shared<State>(State{std::move(files), chunkSize, {}, true, false, 0, 0});
    return [state]() -> std::optional<CompressionJob> {
        // Equal at the start (both 0) and after a file's last job; a loop, because folders and
        // stored files have no jobs and are passed over.
        while (state->chunk == state->jobs) {
            const std::optional<PackedFile> next = state->files();
            if (!next)
                return std::nullopt;
            state->file = std::make_shared<const KeptEntry>(next->entry);
            state->whole = next->packing == Packing::Whole;
            state->apart = next->packing == Packing::ChunkedApart;
            state->jobs = jobCount(next->entry, next->packing, state->chunkSize);
            state->chunk = 0;
        }
        const uint64_t size = state->file->entry().size;
        if (state->whole) {
            ++state->chunk;
            return CompressionJob{state->file, 0, size, true, true};
        }
        // chunk is advanced first, so that it equals jobs on the last one: 300 KiB in chunks of
        // 128 KiB end with offset 256 KiB, length 44 KiB.
        const uint64_t offset = state->chunk++ * state->chunkSize;
        return CompressionJob{state->file,
                              offset,
                              std::min(state->chunkSize, size - offset),
                              false,
                              state->chunk == state->jobs,
                              state->apart};
    };
}

} // namespace ziptool
