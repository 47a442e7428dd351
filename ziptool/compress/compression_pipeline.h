// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/compress/deflate_chunk.h"
#include "ziptool/compress/piece_pool.h"
#include "ziptool/compress/pipeline_shape.h"
#include "ziptool/scan/source_entry.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct libdeflate_compressor;

namespace ziptool {

// A job's file is the scan's entry, held by its jobs until the last is done:
// the scan's list is read once, ahead of the write.

// A piece of work: a whole file, or one chunk of a large file. The outputs of a
// file's chunks joined in order form one deflate stream.
struct CompressionJob {
    std::shared_ptr<const KeptEntry> file;
    uint64_t offset = 0;
    uint64_t length = 0;
    bool whole = true;
    bool last = true;   // the chunk that ends its file's stream
    bool apart = false; // a chunk deflated apart by libdeflate, not primed by zlib
};

// One job's data, deflated or (stored) as read, or the reason it could not be done.
struct Compressed {
    bool ok = false;
    bool fatal = false;  // the tool's own failure (no memory), not the file's
    bool stored = false; // a whole file that does not shrink: its data as they are
    std::string reason;
    PieceBuffer data;
    uint32_t crc = 0; // of the job's input
    uint64_t inputSize = 0;
};

// A worker's compressors: libdeflate's level 6 for whole files, zlib's for a
// large file's pieces, each made when the worker first needs it, and the
// fastest level to tell random data from the rest. Each throws std::bad_alloc
// when it cannot be made.
class Compressors {
public:
    Compressors();
    ~Compressors();
    Compressors(const Compressors&) = delete;
    Compressors& operator=(const Compressors&) = delete;

    libdeflate_compressor* whole();
    ChunkDeflater& chunks();
    libdeflate_compressor* fastest() const { return m_fastest; }
    std::vector<uint8_t> scratch; // what a try at the fastest level writes

private:
    libdeflate_compressor* m_level6 = nullptr;
    libdeflate_compressor* m_fastest;
    std::unique_ptr<ChunkDeflater> m_chunks;
};

// Where a worker reads and compresses: data of a quarter of a piece and more
// in the pipeline's pool, which hands them to the writer and back; smaller
// data in buffers of its own or of their result's, as any small allocation.
struct WorkerBuffers {
    std::shared_ptr<PiecePool> pool; // none: every job's data are small
    uint64_t pooledFrom = UINT64_MAX;
    std::vector<uint8_t> input;  // a small job's
    std::vector<uint8_t> output; // a small whole file's, before it is kept
    bool pooled(uint64_t length) const { return pool && length >= pooledFrom; }
};

// Jobs of a quarter of a piece and more take the pool's buffers; none without
// a piece size.
constexpr uint64_t pooledFrom(uint64_t pieceSize) {
    return pieceSize == 0 ? UINT64_MAX : pieceSize / 4;
}

// What a pool's buffer must hold for pieces of pieceSize: a piece with the
// window before it, read one byte past a whole file's end, or its output.
size_t pieceCapacity(uint64_t pieceSize);

// Hands out the jobs one at a time, in the order the entries are written,
// and none once all are out: the pipeline asks for a job only when it can start
// it, so no list of every job is ever made.
using JobSource = std::function<std::optional<CompressionJob>()>;

// Deflates at level 6 on worker threads ahead of the writer, which writes the
// entries one after another on the calling thread. What finished and running
// jobs hold together (their input, and each job's own record and output
// buffer, so that a tree of empty files queues no more jobs than it may; a
// pooled job counts its buffer's whole capacity) stays within a budget, so
// memory does not grow with the files: at most the budget plus, per worker,
// one job's output and its compressors. Only jobs started and not yet taken
// are kept.
class CompressionPipeline {
public:
    // root: the source folder's host path, below which the jobs' files lie.
    // No job may be larger than the shape's piece size.
    CompressionPipeline(std::string root, JobSource jobs, const PipelineShape& shape);
    ~CompressionPipeline();
    CompressionPipeline(const CompressionPipeline&) = delete;
    CompressionPipeline& operator=(const CompressionPipeline&) = delete;

    // The result of the index-th job the source handed out (from 0); blocks until
    // a worker has it. Each is taken once, in order.
    Compressed take(size_t index);

    // How many buffers the pool has made: once the pipeline runs full, as many
    // as it holds at once, however many pieces pass through.
    size_t buffersMade() const { return m_pool->made(); }

private:
    enum class State { Running, Done, Taken };
    struct Started {
        CompressionJob job;
        State state = State::Running;
        Compressed result;
    };
    static constexpr size_t batchJobs = 64;
    // What a job costs besides its input: its record here and its result's
    // buffer and allocations.
    static constexpr uint64_t jobOverhead = 512;
    uint64_t costOf(const CompressionJob& job) const;
    static constexpr uint64_t batchBytes = 256u << 10;

    void work();
    void workUntilStopped();
    void stop();
    // Whether the next job may start now; asks the source for it first.
    bool canStart();
    bool wokenAt(uint64_t held) const;
    Started& started(size_t index) { return m_started[index - m_firstStarted]; }

    std::string m_root;
    JobSource m_source;
    uint64_t m_pieceSize;
    std::shared_ptr<PiecePool> m_pool;
    std::optional<CompressionJob> m_pending; // the source's next job, not started yet
    std::deque<Started> m_started;           // from m_firstStarted on, not all taken
    size_t m_firstStarted = 0;
    uint64_t m_budget;
    uint64_t m_held = 0;
    size_t m_next = 0; // the index the pending job will have
    bool m_stopping = false;
    std::string m_failure; // why a worker could not go on: every job not done fails
    std::mutex m_mutex;
    std::condition_variable m_workReady;   // a worker may start a job
    std::condition_variable m_resultReady; // a job is done
    std::vector<std::thread> m_workers;
};

// Reads and deflates one job's data, checking that the file did not change.
Compressed compress(const CompressionJob& job, const std::string& hostPath,
                    Compressors& compressors, WorkerBuffers& buffers);

} // namespace ziptool
