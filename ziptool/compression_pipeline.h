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

// A piece of work: a whole file for libdeflate, or one chunk of a large file.
// Chunks are deflated with zlib and flushed to a byte boundary without ending the
// stream, so that their outputs joined in order form one deflate stream.
struct CompressionJob {
    SourceEntry file;
    uint64_t offset = 0;
    uint64_t length = 0;
    bool whole = true;
    bool last = true; // the chunk that ends its file's stream
};

// One job's deflated data, or the reason it could not be done.
struct Compressed {
    bool ok = false;
    bool fatal = false; // the tool's own failure (no memory), not the file's
    int error = 0;
    std::string reason;
    std::vector<uint8_t> data;
    uint32_t crc = 0; // of the job's input
    uint64_t inputSize = 0;
};

// Deflates at level 6 on worker threads ahead of libzip, which writes the
// entries one after another on the calling thread. The input held by finished
// and running jobs together stays within a budget, so memory does not grow with
// the files: at most the budget plus, per worker, one job and its output.
class CompressionPipeline {
public:
    CompressionPipeline(std::vector<CompressionJob> jobs, unsigned workers, uint64_t budget);
    ~CompressionPipeline();
    CompressionPipeline(const CompressionPipeline&) = delete;
    CompressionPipeline& operator=(const CompressionPipeline&) = delete;

    // The result of jobs[index]; blocks until a worker has it. Each is taken once.
    Compressed take(size_t index);

private:
    enum class State { Waiting, Running, Done, Taken };
    void work();
    void stop();

    std::vector<CompressionJob> m_jobs;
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

// Reads and deflates one job's data, checking that the file did not change.
Compressed compress(const CompressionJob& job, libdeflate_compressor* compressor);

} // namespace ziptool
