// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/file_sampling.h"

#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/worker_threads.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace ziptool {

namespace {

constexpr size_t sampleSize = 8u << 10;

// Samples pieces spread evenly over a large file, from its start to its end:
// it is stored only when none of them shrinks.
Sample sampleLarge(const std::string& hostPath, const SourceEntry& entry,
                   libdeflate_compressor* fastest, std::vector<uint8_t>& sample,
                   std::vector<uint8_t>& scratch) {
    const NativeFile file = openForReading(hostPath, entry.viaLink ? Links::Follow : Links::Refuse);
    if (!file.valid())
        return {Packing::Store, lastSystemError()};
    // A FIFO or device in its place since the scan is not sampled; the write
    // finds it changed.
    const std::optional<FileStatus> info = statusOf(file);
    if (!info || !info->regular)
        return {Packing::Store, 0};
    sample.resize(sampleSize);
    const uint64_t last = entry.size - sample.size();
    const uint64_t pieces = std::clamp<uint64_t>(entry.size >> 14, 3, 32);
    for (uint64_t piece = 0; piece < pieces; ++piece) {
        const uint64_t offset = last * piece / (pieces - 1);
        const int64_t got = readFullyAt(file, sample.data(), sample.size(), offset);
        if (got > 0 && compresses(sample.data(), static_cast<size_t>(got), fastest, scratch))
            return {Packing::Chunked, 0};
    }
    return {Packing::Store, 0};
}

Sample sampleFile(const std::string& hostPath, const SourceEntry& entry, uint64_t wholeLimit,
                  libdeflate_compressor* fastest, std::vector<uint8_t>& sample,
                  std::vector<uint8_t>& scratch) {
    if (entry.size > std::max<uint64_t>(wholeLimit, sampleSize))
        return sampleLarge(hostPath, entry, fastest, sample, scratch);
    // Whether open would let this process read it, without opening it: the
    // read that compresses it is its only open.
    return {Packing::Whole, readAccess(hostPath)};
}

} // namespace

std::vector<Sample> sampleFiles(const Scan& scan, const std::vector<const SourceEntry*>& entries,
                                unsigned workers, uint64_t wholeLimit) {
    std::vector<Sample> samples(entries.size());
    const unsigned count =
        std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(entries.size())));
    runOnWorkers(count, [&](unsigned first, unsigned step) {
        // The samples only tell random data from the rest: the fastest level does.
        const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> fastest(
            libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
        if (!fastest)
            throw std::bad_alloc();
        std::vector<uint8_t> sample;
        std::vector<uint8_t> scratch;
        for (size_t i = first; i < entries.size(); i += step) {
            if (!entries[i]->folder)
                samples[i] = sampleFile(scan.hostPath(*entries[i]), *entries[i], wholeLimit,
                                        fastest.get(), sample, scratch);
        }
    });
    return samples;
}

} // namespace ziptool
