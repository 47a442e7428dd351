// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/source_scan.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct libdeflate_compressor;

namespace ziptool {

// One file read whole and deflated, or the reason it could not be.
struct Compressed {
    bool ok = false;
    int error = 0;
    std::string reason;
    std::vector<uint8_t> data;
    uint32_t crc = 0;
};

// Reads and deflates whole files (libdeflate, level 6) on worker threads ahead of
// libzip, which writes the entries one after another on the calling thread. The
// input held by finished and running jobs together stays within a budget, so
// memory does not grow with the files: at most the budget plus, per worker, one
// file and its compressed form.
class CompressionPipeline {
public:
    CompressionPipeline(std::vector<SourceEntry> files, unsigned workers, uint64_t budget);
    ~CompressionPipeline();
    CompressionPipeline(const CompressionPipeline&) = delete;
    CompressionPipeline& operator=(const CompressionPipeline&) = delete;

    // The result for files[index]; blocks until a worker has it. Each is taken once.
    Compressed take(size_t index);

private:
    enum class State { Waiting, Running, Done, Taken };
    void work();

    std::vector<SourceEntry> m_files;
    std::vector<State> m_states;
    std::vector<Compressed> m_results;
    uint64_t m_budget;
    uint64_t m_held = 0;
    size_t m_next = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_workers;
};

// Reads and deflates one file, checking that it did not change while read.
Compressed compressFile(const SourceEntry& file, libdeflate_compressor* compressor);

} // namespace ziptool
