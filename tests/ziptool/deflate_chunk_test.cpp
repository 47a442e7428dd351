// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/zip_tool_fixture.h"
#include "ziptool/compress/deflate_chunk.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::randomBytes;

// zlib, the reader of most zip tools, inflates the joined stream to its end.
std::string inflateAll(const std::vector<uint8_t>& stream, bool& ended) {
    z_stream inflater{};
    inflateInit2(&inflater, -15);
    inflater.next_in = const_cast<uint8_t*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char buffer[1 << 15];
    int status = Z_OK;
    while (status == Z_OK) {
        inflater.next_out = reinterpret_cast<Bytef*>(buffer);
        inflater.avail_out = sizeof buffer;
        status = inflate(&inflater, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - inflater.avail_out);
    }
    ended = status == Z_STREAM_END && inflater.avail_in == 0;
    inflateEnd(&inflater);
    return out;
}

// Text of words whose lengths vary with the seed, so that each chunk's final
// block ends at a different bit of its last byte.
std::string text(unsigned seed, size_t size) {
    std::string out;
    while (out.size() < size) {
        seed = seed * 1103515245u + 12345u;
        out.append(1 + (seed >> 16) % 9, static_cast<char>('a' + (seed >> 8) % 26));
        out += (seed >> 4) % 7 == 0 ? '\n' : ' ';
    }
    out.resize(size);
    return out;
}

TEST(DeflateChunk, ChunksDeflatedApartJoinIntoOneStream) {
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    for (unsigned round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Deflated, stored and tiny chunks in every order.
        const std::vector<std::string> chunks = {
            text(round, 1000 + round * 3777),
            round % 3 == 0 ? randomBytes(70000, round) : text(round + 99, 17 + round),
            text(round * 7 + 1, 50000 + round), randomBytes(1 + round % 5, round + 5)};
        std::vector<uint8_t> stream;
        std::string expected;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const auto* data = reinterpret_cast<const uint8_t*>(chunks[i].data());
            const bool last = i + 1 == chunks.size();
            std::vector<uint8_t> piece;
            if ((round + i) % 4 == 3)
                ziptool::storeChunk(data, chunks[i].size(), last, piece);
            else
                ASSERT_TRUE(
                    ziptool::deflateChunk(compressor.get(), data, chunks[i].size(), last, piece));
            stream.insert(stream.end(), piece.begin(), piece.end());
            expected += chunks[i];
        }
        bool ended = false;
        EXPECT_TRUE(inflateAll(stream, ended) == expected) << "the joined stream reads back";
        EXPECT_TRUE(ended) << "it ends in the last chunk's final block, with nothing after it";
    }
}

} // namespace
