// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/file_sampling.h"
#include "ziptool/source_scan.h"

#include <zip.h>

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

class CompressionPipeline;
class ProgressReport;

// What the sources of one write share: where whole and chunked files come from,
// where problems are noted, who hears of each file stored.
struct WriteShared {
    CompressionPipeline& pipeline;
    ReadProblems& problems;
    ProgressReport& progress;
};

// Adds one new file to the archive; its data are read only when libzip writes
// the entry. Whole and chunked files come from the pipeline: `jobs` jobs from
// `slot` on. The entry's index, or -1 with libzip's error set.
zip_int64_t addFile(zip_t* archive, const Scan& scan, const SourceEntry& entry, Packing packing,
                    size_t slot, size_t jobs, WriteShared& shared);

} // namespace ziptool
