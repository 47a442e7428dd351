// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/file_sampling.h"
#include "ziptool/source_scan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ziptool {

// Files that vanished, shrank, grew or changed while the archive was written;
// the archive is then written again without them. `fatal` names a failure of the
// tool itself (no memory): then nothing is written.
struct ReadProblem {
    const SourceEntry* file;
    std::string reason;
};
struct ReadProblems {
    std::vector<ReadProblem> files;
    std::string fatal;
};

// A file a write stores anew: the scan's entry, the old entry it takes the
// place of (-1: none), how it is packed, and the first of its jobs in the
// pipeline. There is one for every such file until the write ends, so it
// refers to the rest rather than holding it.
struct FreshFile {
    const SourceEntry* entry = nullptr;
    int64_t replaces = -1;
    Sample sample;
    uint64_t slot = 0;
};

class CompressionPipeline;
class ProgressReport;
class ZipStream;

// What the entries of one write share: the scan their files come from, where
// whole and chunked files are compressed, the archive they go to, where
// problems are noted, and who hears of each file stored.
struct FreshWrite {
    const Scan& scan;
    CompressionPipeline& pipeline;
    ZipStream& stream;
    ReadProblems& problems;
    ProgressReport& progress;
    std::vector<uint8_t> buffer; // a stored large file's, read a piece at a time
};

// Writes the file's entry at the stream's position: whole and chunked files
// from the pipeline, from file.slot on, a large file that does not shrink read
// here as it goes in. A failure ends the write: a file that could not be read
// is named in write.problems.
platform::Status writeFresh(const FreshFile& file, FreshWrite& write);

} // namespace ziptool
