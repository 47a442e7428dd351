// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/file_sampling.h"

#include "ziptool/compress/deflate_chunk.h"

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
constexpr size_t probeSize = 128u << 10;

using LibdeflateCompressor =
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)>;

LibdeflateCompressor compressorAt(int level) {
    LibdeflateCompressor compressor(libdeflate_alloc_compressor(level),
                                    &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    return compressor;
}

// A sampling thread's compressors and buffers, made once for all its files.
struct Sampler {
    // The samples only tell random data from the rest: the fastest level does.
    LibdeflateCompressor fastest = compressorAt(1);
    // What a probe of a file that shrinks comes to, deflated either way.
    LibdeflateCompressor apart = compressorAt(6);
    ChunkDeflater primed;
    std::vector<uint8_t> sample;
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> probe;
};

// How a large file that shrinks is deflated: both ways on a probe from where
// a sample shrank, each without what lies before it.
Packing chunkedPacking(const NativeFile& file, uint64_t offset, uint64_t size, uint64_t pieceSize,
                       Sampler& sampler) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(probeSize, size));
    sampler.probe.resize(length);
    const int64_t got =
        readFullyAt(file, sampler.probe.data(), length, std::min(offset, size - length));
    if (got <= 0)
        return Packing::Chunked;
    const auto probed = static_cast<size_t>(got);
    if (!deflateChunkApart(sampler.apart.get(), sampler.probe.data(), probed, true,
                           sampler.scratch))
        return Packing::Chunked;
    const size_t apart = sampler.scratch.size();
    if (!sampler.primed.deflate({}, sampler.probe.data(), probed, true, sampler.scratch))
        return Packing::Chunked;
    return betterApart(apart, sampler.scratch.size(), pieceSize) ? Packing::ChunkedApart
                                                                 : Packing::Chunked;
}

// Samples pieces spread evenly over a large file, from its start to its end:
// it is stored only when none of them shrinks.
Sample sampleLarge(const std::string& hostPath, const SourceEntry& entry, uint64_t pieceSize,
                   Sampler& sampler) {
    const NativeFile file = openForReading(hostPath, entry.viaLink ? Links::Follow : Links::Refuse);
    if (!file.valid())
        return {Packing::Store, lastSystemError()};
    // A FIFO or device in its place since the scan is not sampled; the write
    // finds it changed.
    const std::optional<FileStatus> info = statusOf(file);
    if (!info || !info->regular)
        return {Packing::Store, 0};
    std::vector<uint8_t>& sample = sampler.sample;
    sample.resize(sampleSize);
    const uint64_t last = entry.size - sample.size();
    const uint64_t pieces = std::clamp<uint64_t>(entry.size >> 14, 3, 32);
    for (uint64_t piece = 0; piece < pieces; ++piece) {
        const uint64_t offset = last * piece / (pieces - 1);
        const int64_t got = readFullyAt(file, sample.data(), sample.size(), offset);
        if (got > 0 && compresses(sample.data(), static_cast<size_t>(got), sampler.fastest.get(),
                                  sampler.scratch))
            return {chunkedPacking(file, offset, entry.size, pieceSize, sampler), 0};
    }
    return {Packing::Store, 0};
}

Sample sampleFile(const std::string& hostPath, const SourceEntry& entry, uint64_t wholeLimit,
                  Sampler& sampler) {
    if (entry.size > std::max<uint64_t>(wholeLimit, sampleSize))
        return sampleLarge(hostPath, entry, wholeLimit, sampler);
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
        std::unique_ptr<Sampler> sampler;
        for (size_t i = first; i < entries.size(); i += step) {
            if (entries[i]->folder)
                continue;
            // Made for the first file that needs it: most trees have no large file.
            if (!sampler && entries[i]->size > wholeLimit)
                sampler = std::make_unique<Sampler>();
            samples[i] =
                sampler ? sampleFile(scan.hostPath(*entries[i]), *entries[i], wholeLimit, *sampler)
                        : Sample{Packing::Whole, readAccess(scan.hostPath(*entries[i]))};
        }
    });
    return samples;
}

} // namespace ziptool
