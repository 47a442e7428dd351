// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/zip_tool_fixture.h"
#include "ziptool/compress/deflate_chunk.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <span>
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

// Each piece is primed with the tail of what went before it, as the tool
// reads it: the 32 KiB before the piece, or less at the file's start.
std::span<const uint8_t> primerOf(const std::string& before) {
    const size_t length = std::min(before.size(), ziptool::deflateWindow);
    return {reinterpret_cast<const uint8_t*>(before.data()) + before.size() - length, length};
}

// Deflated, stored and tiny chunks in every order join into one stream,
// whether each is deflated primed by zlib or apart by libdeflate.
TEST(DeflateChunk, ChunksJoinIntoOneStreamEitherWay) {
    ziptool::ChunkDeflater deflater;
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    for (const bool apart : {false, true}) {
        for (unsigned round = 0; round < 60; ++round) {
            SCOPED_TRACE(testing::Message() << (apart ? "apart, " : "primed, ") << round);
            const std::vector<std::string> chunks = {
                text(round, 1000 + round * 3777),
                round % 3 == 0 ? randomBytes(70000, round) : text(round + 99, 17 + round),
                text(round * 7 + 1, 50000 + round), randomBytes(1 + round % 5, round + 5)};
            std::vector<uint8_t> stream;
            std::string expected;
            for (size_t i = 0; i < chunks.size(); ++i) {
                const auto* data = reinterpret_cast<const uint8_t*>(chunks[i].data());
                const size_t size = chunks[i].size();
                const bool last = i + 1 == chunks.size();
                std::vector<uint8_t> piece;
                if ((round + i) % 4 == 3)
                    ziptool::storeChunk(data, size, last, piece);
                else if (apart)
                    ASSERT_TRUE(
                        ziptool::deflateChunkApart(compressor.get(), data, size, last, piece));
                else
                    ASSERT_TRUE(deflater.deflate(primerOf(expected), data, size, last, piece));
                EXPECT_LE(piece.size(), ziptool::chunkBound(size));
                stream.insert(stream.end(), piece.begin(), piece.end());
                expected += chunks[i];
            }
            bool ended = false;
            EXPECT_TRUE(inflateAll(stream, ended) == expected) << "the joined stream reads back";
            EXPECT_TRUE(ended) << "it ends in the last chunk's final block, with nothing after it";
        }
    }
}

// A piece that repeats what lies just before it refers back across the
// boundary, as one stream would: small pieces cost no more than large ones.
// Unprimed, the repeat would cost as much as the first time.
TEST(DeflateChunk, APieceRefersBackIntoThePieceBefore) {
    ziptool::ChunkDeflater deflater;
    const std::string first = randomBytes(20000, 7);
    const auto* data = reinterpret_cast<const uint8_t*>(first.data());
    std::vector<uint8_t> head;
    std::vector<uint8_t> repeat;
    ASSERT_TRUE(deflater.deflate({}, data, first.size(), false, head));
    ASSERT_TRUE(deflater.deflate(primerOf(first), data, first.size(), true, repeat));
    EXPECT_LT(repeat.size(), first.size() / 50);
    std::vector<uint8_t> stream = head;
    stream.insert(stream.end(), repeat.begin(), repeat.end());
    bool ended = false;
    EXPECT_TRUE(inflateAll(stream, ended) == first + first);
    EXPECT_TRUE(ended);
}

} // namespace
