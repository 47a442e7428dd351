// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/scan/scan.h"
#include "ziptool/update/fresh_list.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ziptool {

// Files that vanished, shrank, grew or changed while the archive was written;
// the archive is then written again without them. `fatal` names a failure of the
// tool itself (no memory): then nothing is written.
struct ReadProblem {
    std::string path; // below the source folder
    std::string reason;
};
struct ReadProblems {
    std::vector<ReadProblem> files;
    std::string fatal;
};

class CompressionPipeline;
class ProgressReport;
class ZipWriter;

// What the entries of one write share: the scan their files come from, where
// whole and chunked files are compressed, the archive they go to, where
// problems are noted, and who hears of each file stored.
struct FreshWrite {
    const Scan& scan;
    CompressionPipeline& pipeline;
    uint64_t chunkSize; // the pipeline's cut of a chunked file
    ZipWriter& zip;
    ReadProblems& problems;
    ProgressReport& progress;
    std::vector<uint8_t> buffer; // a stored large file's, read a piece at a time
};

// Writes the file's entry at the writer's position: whole and chunked files
// from the pipeline, from its job firstJob on, a large file that does not shrink read
// here as it goes in. A failure ends the write: a file that could not be read
// is named in write.problems.
platform::Status writeFresh(const FreshFile& file, uint64_t firstJob, FreshWrite& write);

} // namespace ziptool
