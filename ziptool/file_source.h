// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/file_sampling.h"
#include "ziptool/native_file.h"
#include "ziptool/source_scan.h"

#include <zip.h>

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

class CompressionPipeline;
class ProgressReport;
struct FreshFile;

// The one file libzip is reading: it writes the entries one after another, so
// a write holds the buffers and the open file of one file at a time.
struct Reading {
    Reading() { zip_error_init(&error); }
    ~Reading() { zip_error_fini(&error); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    const FreshFile* open = nullptr; // whose data these are, from open to close
    NativeFile file;                 // a stored file's, read as libzip asks
    std::vector<uint8_t> data;
    uint64_t position = 0;
    uint64_t jobsTaken = 0;
    zip_error_t error; // the last failure, which libzip asks for right after it
};

// What the sources of one write share: the archive they are added to, the scan
// their files come from, where whole and chunked files are compressed, where
// problems are noted, who hears of each file stored, and the file being read.
struct WriteShared {
    zip_t* archive;
    const Scan& scan;
    CompressionPipeline& pipeline;
    ReadProblems& problems;
    ProgressReport& progress;
    Reading reading;
};

// A file a write stores anew: the scan's entry, where it goes, how it is
// packed, and the figures of its data that libzip asks for again once they are
// written. There is one for every such file until the archive is closed, so it
// refers to the rest rather than holding it.
struct FreshFile {
    const SourceEntry* entry = nullptr;
    zip_int64_t replaces = -1; // the old entry it takes the place of, if any
    Sample sample;
    WriteShared* shared = nullptr;
    zip_uint64_t index = 0; // its entry in the new archive
    uint64_t slot = 0;      // the first of its jobs in the pipeline
    uint32_t crc = 0;
    uint32_t compressedSize = 0; // a whole file's, which is at most wholeFileLimit
    bool taken = false;          // a whole file's data came from the pipeline
    bool stored = false;         // and did not shrink: they go in as they are
    bool complete = false;       // every chunk of a chunked file came
    bool reported = false;       // a write read to its end is told once
};

// Adds one new file to the archive; its data are read only when libzip writes
// the entry. Whole and chunked files come from the pipeline, from file.slot on.
// The entry's index, or -1 with libzip's error set. file stays where it is
// until the archive is closed or discarded.
zip_int64_t addFile(FreshFile& file, WriteShared& shared);

} // namespace ziptool
