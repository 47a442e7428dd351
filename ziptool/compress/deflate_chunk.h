// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace ziptool {

// The chunks of a large file become one deflate stream when each chunk's
// output but the last ends byte-aligned in a block that is not the final one,
// as zlib's full flush leaves it; chunks never refer to each other's data.

// Deflates a chunk with libdeflate, which compresses faster and smaller than
// zlib but only whole streams: for a chunk that is not the last, the final
// block is found (by inflating the output once, which costs far less than
// compressing) and made an ordinary one, and an empty stored block aligns the
// end, as a full flush does. False when the output could not be made.
bool deflateChunk(libdeflate_compressor* compressor, const uint8_t* input, size_t size, bool last,
                  std::vector<uint8_t>& output);

// A chunk that does not compress, as deflate's stored blocks.
void storeChunk(const uint8_t* input, size_t size, bool last, std::vector<uint8_t>& output);

} // namespace ziptool
