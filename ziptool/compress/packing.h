// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/compress/compression_pipeline.h"
#include "ziptool/scan/source_entry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct libdeflate_compressor;

namespace ziptool {

// How a new file is cut and packed, decided here together: whole, chunked or
// stored, the jobs the pipeline gets of it and the numbers they take there, and
// when data count as shrinking. The sampling and the pipeline apply it.

// How a new file's data goes into the archive.
enum class Packing {
    Whole,        // read and compressed whole here; stored when it does not shrink
    Store,        // a large file none of whose samples shrink: copied as it is
    Chunked,      // a large file, in chunks that form one deflate stream; chunks that
                  // do not shrink go in as stored blocks
    ChunkedApart, // the same, its chunks deflated apart by libdeflate (deflate_chunk.h)
};

// Whether a large file whose samples shrink is better deflated apart than
// primed: libdeflate's output for a probe of it, against zlib's, must leave
// room for what the boundaries between pieces of pieceSize cost it.
bool betterApart(size_t apartSize, size_t primedSize, uint64_t pieceSize);

// Files up to the pipeline's piece size (PipelineShape) are read whole into
// memory, so that no buffer the pipeline holds is larger than a piece; larger
// ones are sampled, and cut into chunks of that size.

// Deflated data are kept only when they save at least 3%: at most this many
// bytes of `size`.
constexpr uint64_t deflatedLimit(uint64_t size) {
    return size - size * 3 / 100;
}

// Whether data shrink by the rule above at the fastest level; scratch takes
// the output, which is thrown away.
bool compresses(const uint8_t* data, size_t size, libdeflate_compressor* fastest,
                std::vector<uint8_t>& scratch);

// Whether data are worth deflating: pieces from their start, middle and end
// tried at the fastest level, so that random data cost a copy and no deflate.
bool worthDeflating(const uint8_t* data, uint64_t length, libdeflate_compressor* fastest,
                    std::vector<uint8_t>& scratch);

// The pipeline's jobs of a file: none for a folder or a stored file, one for a
// whole file, one per chunk (of chunkSize) of a chunked one.
uint64_t jobCount(const SourceEntry& entry, Packing packing, uint64_t chunkSize);

// Numbers the jobs of files taken in the order they are written, as the
// pipeline does: a file's first job follows the last of the file before.
class JobNumbers {
public:
    explicit JobNumbers(uint64_t chunkSize) : m_chunkSize(chunkSize) {}

    // The number of the file's first job.
    uint64_t firstOf(const SourceEntry& entry, Packing packing) {
        const uint64_t first = m_next;
        m_next += jobCount(entry, packing, m_chunkSize);
        return first;
    }

private:
    uint64_t m_chunkSize;
    uint64_t m_next = 0;
};

// A file to write and how it is packed, its path lasting until the next is
// handed out.
struct PackedFile {
    SourceEntry entry;
    Packing packing = Packing::Whole;
};

// Hands out the files in the order they are written; none after the last.
using PackedFiles = std::function<std::optional<PackedFile>()>;

// The jobs of those files in the same order, cut as they are asked for into
// chunks of chunkSize.
JobSource jobsOf(PackedFiles files, uint64_t chunkSize);

} // namespace ziptool
