// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/file_sampling.h"

#include "ziptool/file_reading.h"
#include "ziptool/worker_threads.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

namespace ziptool {

namespace {

constexpr size_t sampleSize = 8u << 10;

// Samples pieces spread evenly over a large file, from its start to its end:
// it is stored only when none of them shrinks.
Sample sampleLarge(const std::string& hostPath, const SourceEntry& entry,
                   libdeflate_compressor* fastest, std::vector<uint8_t>& sample,
                   std::vector<uint8_t>& scratch) {
    const FileDescriptor fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {Packing::Store, errno};
    sample.resize(sampleSize);
    const uint64_t last = entry.size - sample.size();
    const uint64_t pieces = std::clamp<uint64_t>(entry.size >> 14, 3, 32);
    for (uint64_t piece = 0; piece < pieces; ++piece) {
        const uint64_t offset = last * piece / (pieces - 1);
        const ssize_t got = preadFully(fd.get(), sample.data(), sample.size(), offset);
        if (got > 0 && compresses(sample.data(), static_cast<size_t>(got), fastest, scratch))
            return {Packing::Chunked, 0};
    }
    return {Packing::Store, 0};
}

Sample sampleFile(const std::string& hostPath, const SourceEntry& entry,
                  libdeflate_compressor* fastest, std::vector<uint8_t>& sample,
                  std::vector<uint8_t>& scratch) {
    if (entry.size > wholeFileLimit)
        return sampleLarge(hostPath, entry, fastest, sample, scratch);
    // Whether open would let this process read it, without opening it: the
    // read that compresses it is its only open.
    if (::faccessat(AT_FDCWD, hostPath.c_str(), R_OK, AT_EACCESS) != 0)
        return {Packing::Whole, errno};
    return {Packing::Whole, 0};
}

} // namespace

bool compresses(const uint8_t* data, size_t size, libdeflate_compressor* fastest,
                std::vector<uint8_t>& scratch) {
    scratch.resize(std::max(scratch.size(), size));
    return libdeflate_deflate_compress(fastest, data, size, scratch.data(),
                                       size - size * 3 / 100) != 0;
}

std::vector<Sample> sampleFiles(const Scan& scan, const std::vector<const SourceEntry*>& entries,
                                unsigned workers) {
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
                samples[i] = sampleFile(scan.hostPath(*entries[i]), *entries[i], fastest.get(),
                                        sample, scratch);
        }
    });
    return samples;
}

} // namespace ziptool
