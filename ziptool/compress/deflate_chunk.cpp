// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/deflate_chunk.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace ziptool {

namespace {

constexpr int compressionLevel = 6;
// The empty stored block a sync flush ends with, and a little slack.
constexpr size_t flushBytes = 16;
constexpr size_t largestStored = 65535;

} // namespace

size_t chunkBound(size_t size) {
    const size_t stored = size + (size / largestStored + 1) * 5;
    return std::max<size_t>(compressBound(static_cast<uLong>(size)), stored) + flushBytes;
}

ChunkDeflater::ChunkDeflater() : m_stream(std::make_unique<z_stream>()) {
    if (deflateInit2(m_stream.get(), compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::bad_alloc();
}

ChunkDeflater::~ChunkDeflater() {
    deflateEnd(m_stream.get());
}

bool ChunkDeflater::deflate(std::span<const uint8_t> primer, const uint8_t* input, size_t size,
                            bool last, std::vector<uint8_t>& output) {
    if (size > std::numeric_limits<uInt>::max())
        return false;
    z_stream& stream = *m_stream;
    if (deflateReset(&stream) != Z_OK)
        return false;
    const std::span<const uint8_t> window = primer.last(std::min(primer.size(), deflateWindow));
    if (!window.empty() &&
        deflateSetDictionary(&stream, window.data(), static_cast<uInt>(window.size())) != Z_OK)
        return false;
    output.resize(chunkBound(size));
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = ::deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // The bound leaves room for everything: a flush that could not end, or a
    // stream that did not, is a failure, never a partial piece.
    const bool done = last ? status == Z_STREAM_END : status == Z_OK && stream.avail_out > 0;
    if (!done || stream.avail_in != 0)
        return false;
    output.resize(output.size() - stream.avail_out);
    return true;
}

void storeChunk(const uint8_t* input, size_t size, bool last, std::vector<uint8_t>& output) {
    output.clear();
    output.reserve(size + (size / largestStored + 1) * 5);
    size_t done = 0;
    do {
        const size_t length = std::min(largestStored, size - done);
        const bool final = last && done + length == size;
        const auto low = static_cast<uint8_t>(length & 0xFF);
        const auto high = static_cast<uint8_t>(length >> 8);
        const uint8_t header[5] = {static_cast<uint8_t>(final ? 1 : 0), low, high,
                                   static_cast<uint8_t>(~low), static_cast<uint8_t>(~high)};
        output.insert(output.end(), header, header + 5);
        output.insert(output.end(), input + done, input + done + length);
        done += length;
    } while (done < size);
}

} // namespace ziptool
