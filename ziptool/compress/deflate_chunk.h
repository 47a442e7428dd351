// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

namespace ziptool {

// The pieces of a large file become one deflate stream when each piece's
// output but the last ends byte-aligned in a block that is not the final one,
// as zlib's sync flush leaves it. zlib primes each piece with the 32 KiB before
// it, which the reader of the joined stream holds as its window: matches reach
// back across the boundary, so that small pieces cost no more than one stream.
// libdeflate deflates each piece apart, faster, and on data where its matches
// beat zlib's by more than the boundaries cost (sampling decides), smaller.

// The window deflate may refer back to: what a piece is primed with.
constexpr size_t deflateWindow = 32u << 10;

// The most a piece of `size` bytes can come to, deflated or stored.
size_t chunkBound(size_t size);

// A worker's zlib compressor at level 6, reset for each piece: libdeflate,
// faster on whole files, takes no dictionary, and its level 6 searches fewer
// matches than zlib's and Info-ZIP's, which on text of few words costs more
// than the speed it gains.
class ChunkDeflater {
public:
    ChunkDeflater(); // throws std::bad_alloc
    ~ChunkDeflater();
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;

    // Deflates a piece after `primer` (the data just before it, at most the
    // window's size is used); last: the piece that ends the stream. The output
    // goes to `output`, which needs room for chunkBound(size) to take no
    // allocation. False when the output could not be made.
    bool deflate(std::span<const uint8_t> primer, const uint8_t* input, size_t size, bool last,
                 std::vector<uint8_t>& output);

private:
    std::unique_ptr<z_stream_s> m_stream;
};

// Deflates a piece apart with libdeflate, which compresses only whole streams:
// for a piece that is not the last, the final block is found (by inflating
// the output once, which costs far less than compressing) and made an
// ordinary one, and an empty stored block aligns the end, as a sync flush
// does. The output needs room for chunkBound(size) to take no allocation.
// False when the output could not be made.
bool deflateChunkApart(libdeflate_compressor* compressor, const uint8_t* input, size_t size,
                       bool last, std::vector<uint8_t>& output);

// A piece that does not compress, as deflate's stored blocks.
void storeChunk(const uint8_t* input, size_t size, bool last, std::vector<uint8_t>& output);

} // namespace ziptool
