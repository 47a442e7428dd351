// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/compress/file_sampling.h"
#include "ziptool/disk/spool.h"
#include "ziptool/scan/source_scan.h"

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

// A file a write stores anew: the scan's entry, the old entry it takes the
// place of (-1: none), how it is packed, and the first of its jobs in the
// pipeline. Its path lasts until the list's reader hands out the next.
struct FreshFile {
    SourceEntry entry;
    int64_t replaces = -1;
    Packing packing = Packing::Whole;
    uint64_t slot = 0;
};

// The pipeline's jobs of a file: the whole file, or the chunks of a large one.
uint64_t jobCount(const FreshFile& file);

// The files a write stores anew, in the order they are written, kept in a
// spool: a first archive of a million files keeps no record of each in memory.
class FreshList {
public:
    FreshList(Spool::MakeFile makeFile, std::string failure);

    platform::Status add(const SourceEntry& entry, int64_t replaces, Packing packing);
    platform::Status close() { return m_spool->close(); }
    uint64_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // Hands out the files in order, each with the slot of its first job.
    class Reader {
    public:
        explicit Reader(const FreshList& list) : m_spool(*list.m_spool) {}
        std::optional<FreshFile> next();
        const std::optional<platform::Error>& error() const { return m_spool.error(); }

    private:
        Spool::Reader m_spool;
        uint64_t m_nextSlot = 0;
    };

private:
    std::unique_ptr<Spool> m_spool;
    uint64_t m_count = 0;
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
    ZipWriter& zip;
    ReadProblems& problems;
    ProgressReport& progress;
    std::vector<uint8_t> buffer; // a stored large file's, read a piece at a time
};

// Writes the file's entry at the writer's position: whole and chunked files
// from the pipeline, from file.slot on, a large file that does not shrink read
// here as it goes in. A failure ends the write: a file that could not be read
// is named in write.problems.
platform::Status writeFresh(const FreshFile& file, FreshWrite& write);

} // namespace ziptool
