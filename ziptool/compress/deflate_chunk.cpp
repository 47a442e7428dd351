// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/deflate_chunk.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <optional>

namespace ziptool {

namespace {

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

bool deflateChunk(libdeflate_compressor* compressor, const uint8_t* input, size_t size, bool last,
                  std::vector<uint8_t>& output) {
    // Room for the stream and the empty stored block that aligns its end.
    output.resize(libdeflate_deflate_compress_bound(compressor, size) + 6);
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

void storeChunk(const uint8_t* input, size_t size, bool last, std::vector<uint8_t>& output) {
    constexpr size_t largest = 65535;
    output.clear();
    output.reserve(size + (size / largest + 1) * 5);
    size_t done = 0;
    do {
        const size_t length = std::min(largest, size - done);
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
