// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/deflate_chunk.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

namespace ziptool {

namespace {

constexpr int compressionLevel = 6;
// The empty stored block a sync flush ends with, and a little slack.
constexpr size_t flushBytes = 16;
constexpr size_t largestStored = 65535;

// Where a complete raw deflate stream's final block starts, and how many bits
// of padding follow its end-of-block code, found by inflating it block by block.
struct FinalBlock {
    uint64_t headerBit = 0;
    unsigned paddingBits = 0;
};

std::optional<FinalBlock> findFinalBlock(const uint8_t* stream, size_t size) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK)
        return std::nullopt;
    inflater.next_in = const_cast<uint8_t*>(stream);
    inflater.avail_in = static_cast<uInt>(size);
    uint8_t scratch[1 << 15];
    FinalBlock found;
    std::optional<FinalBlock> result;
    for (;;) {
        inflater.next_out = scratch;
        inflater.avail_out = sizeof scratch;
        const int status = inflate(&inflater, Z_BLOCK);
        if (status != Z_OK)
            break; // not a stream that ends in a final block
        const bool atBlockEnd = (inflater.data_type & 128) != 0;
        const bool inFinalBlock = (inflater.data_type & 64) != 0;
        const auto unusedBits = static_cast<unsigned>(inflater.data_type & 7);
        if (!atBlockEnd)
            continue; // only the output was full
        if (inFinalBlock) {
            // Stopped just after the final block's end-of-block code, before
            // its padding is let go.
            found.paddingBits = unusedBits;
            result = found;
            break;
        }
        found.headerBit = static_cast<uint64_t>(size - inflater.avail_in) * 8 - unusedBits;
    }
    inflateEnd(&inflater);
    return result;
}

} // namespace

size_t chunkBound(size_t size) {
    const size_t stored = size + (size / largestStored + 1) * 5;
    const size_t zlib = compressBound(static_cast<uLong>(size));
    const size_t apart = libdeflate_deflate_compress_bound(nullptr, size);
    return std::max({stored, zlib, apart}) + flushBytes;
}

bool deflateChunkApart(libdeflate_compressor* compressor, const uint8_t* input, size_t size,
                       bool last, std::vector<uint8_t>& output) {
    // Room for the stream and the empty stored block that aligns its end.
    output.resize(chunkBound(size));
    const size_t packed =
        libdeflate_deflate_compress(compressor, input, size, output.data(), output.size() - 6);
    if (packed == 0)
        return false;
    output.resize(packed);
    if (last)
        return true;
    const std::optional<FinalBlock> final = findFinalBlock(output.data(), output.size());
    if (!final)
        return false;
    output[final->headerBit / 8] &= static_cast<uint8_t>(~(1u << (final->headerBit % 8)));
    // An empty stored block: its three header bits (all zero) go into the
    // padding when there is room, else into a byte of their own; then the
    // stream is byte-aligned and LEN 0, NLEN 0xFFFF end the block.
    if (final->paddingBits < 3)
        output.push_back(0x00);
    output.insert(output.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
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
