// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compress/compression_pipeline.h"

#include "ziptool/compress/deflate_chunk.h"
#include "ziptool/compress/packing.h"
#include "ziptool/disk/host_path.h"
#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace ziptool {

namespace {

constexpr int compressionLevel = 6;

Compressed toolFailure(std::string reason) {
    Compressed result;
    result.fatal = true;
    result.reason = std::move(reason);
    return result;
}

Compressed failed(std::string reason) {
    Compressed result;
    result.reason = std::move(reason);
    return result;
}

} // namespace

Compressors::Compressors() : m_fastest(libdeflate_alloc_compressor(1)) {
    if (m_fastest == nullptr)
        throw std::bad_alloc();
}

Compressors::~Compressors() {
    libdeflate_free_compressor(m_level6);
    libdeflate_free_compressor(m_fastest);
}

libdeflate_compressor* Compressors::whole() {
    if (m_level6 == nullptr)
        m_level6 = libdeflate_alloc_compressor(compressionLevel);
    if (m_level6 == nullptr)
        throw std::bad_alloc();
    return m_level6;
}

ChunkDeflater& Compressors::chunks() {
    if (!m_chunks)
        m_chunks = std::make_unique<ChunkDeflater>();
    return *m_chunks;
}

size_t pieceCapacity(uint64_t pieceSize) {
    const auto piece = static_cast<size_t>(pieceSize);
    return std::max(piece + deflateWindow + 1, chunkBound(piece));
}

namespace {

// A buffer for `length` bytes: the pool's for large data, else one of its own.
PieceBuffer bufferFor(uint64_t length, WorkerBuffers& buffers) {
    if (buffers.pooled(length))
        return buffers.pool->take();
    return {};
}

// A whole file at level 6, or kept as it is when that does not shrink it
// enough: input holds its data and one byte more. Small data are compressed
// into the worker's own buffer and kept in one of their exact size, so that
// what waits for the writer is no larger than it must be.
void compressWhole(std::vector<uint8_t>& input, uint64_t length, Compressors& compressors,
                   WorkerBuffers& buffers, Compressed& result) {
    const bool pooled = buffers.pooled(length);
    result.data = bufferFor(length, buffers);
    std::vector<uint8_t>& output = pooled ? result.data.bytes() : buffers.output;
    output.resize(static_cast<size_t>(deflatedLimit(length)));
    const size_t packed = length == 0 || !worthDeflating(input.data(), length,
                                                         compressors.fastest(), compressors.scratch)
                              ? 0
                              : libdeflate_deflate_compress(compressors.whole(), input.data(),
                                                            length, output.data(), output.size());
    result.stored = packed == 0;
    const uint8_t* kept = result.stored ? input.data() : output.data();
    const size_t size = result.stored ? static_cast<size_t>(length) : packed;
    if (pooled && !result.stored) {
        output.resize(size);
        return;
    }
    result.data.bytes().assign(kept, kept + size);
}

// A piece of a large file, after `primer` (the data just before it): stored
// blocks when it does not look worth deflating.
bool compressPiece(const CompressionJob& job, std::span<const uint8_t> primer, const uint8_t* piece,
                   Compressors& compressors, WorkerBuffers& buffers, Compressed& result) {
    result.data = bufferFor(job.length, buffers);
    const auto length = static_cast<size_t>(job.length);
    if (!worthDeflating(piece, length, compressors.fastest(), compressors.scratch)) {
        storeChunk(piece, length, job.last, result.data.bytes());
        return true;
    }
    if (job.apart)
        return deflateChunkApart(compressors.whole(), piece, length, job.last, result.data.bytes());
    return compressors.chunks().deflate(primer, piece, length, job.last, result.data.bytes());
}

} // namespace

Compressed compress(const CompressionJob& job, const std::string& hostPath,
                    Compressors& compressors, WorkerBuffers& buffers) {
    const NativeFile file =
        openForReading(hostPath, job.file->entry().viaLink ? Links::Follow : Links::Refuse);
    if (!file.valid()) {
        const SystemCode error = lastSystemError();
        return failed(systemReason(error));
    }
    // A whole file is read one byte past its end, to see one that grew; a read
    // that brings exactly its length ends the reading. A piece is read with
    // the window before it, which primes its compressor.
    const uint64_t primed = job.whole ? 0 : std::min<uint64_t>(job.offset, deflateWindow);
    const uint64_t wanted = primed + job.length;
    PieceBuffer pooled = bufferFor(job.length, buffers);
    std::vector<uint8_t>& input = buffers.pooled(job.length) ? pooled.bytes() : buffers.input;
    input.resize(static_cast<size_t>(wanted + (job.whole ? 1 : 0)));
    const int64_t got = readFullyAt(file, input.data(), input.size(), job.offset - primed,
                                    static_cast<size_t>(wanted));
    if (got < 0) {
        const SystemCode error = lastSystemError();
        return failed(systemReason(error));
    }
    if (static_cast<uint64_t>(got) != wanted || !unchanged(file, job.file->entry()))
        return failed("changed while it was read");

    Compressed result;
    const uint8_t* data = input.data() + primed;
    result.crc = static_cast<uint32_t>(libdeflate_crc32(0, data, job.length));
    result.inputSize = job.length;
    if (job.whole)
        compressWhole(input, job.length, compressors, buffers, result);
    else if (!compressPiece(job, {input.data(), static_cast<size_t>(primed)}, data, compressors,
                            buffers, result))
        return failed("could not be compressed");
    result.ok = true;
    return result;
}

namespace {

// A worker's own failure (no memory, or anything else that goes wrong in the
// tool) fails the whole archive, not the file: nothing may end the program
// from a worker thread, and the old archive must stay as it was.
Compressed compressGuarded(const CompressionJob& job, const std::string& root,
                           Compressors* compressors, WorkerBuffers& buffers) {
    try {
        if (compressors == nullptr)
            throw std::bad_alloc();
        return compress(job, joinHostPath(root, job.file->path()), *compressors, buffers);
    } catch (const std::bad_alloc&) {
        return toolFailure("out of memory");
    } catch (const std::exception& error) {
        return toolFailure(error.what());
    }
}

} // namespace

CompressionPipeline::CompressionPipeline(std::string root, JobSource jobs,
                                         const PipelineShape& shape)
    : m_root(std::move(root)), m_source(std::move(jobs)), m_pieceSize(shape.pieceSize),
      m_pool(std::make_shared<PiecePool>(pieceCapacity(shape.pieceSize))), m_budget(shape.budget) {
    m_pending = m_source();
    // Nothing to compress needs no thread. Asked once: a started worker takes
    // the pending job at once.
    const unsigned threads = m_pending ? std::max(1u, shape.workers) : 0;
    try {
        for (unsigned i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    } catch (...) {
        stop();
        throw;
    }
}

CompressionPipeline::~CompressionPipeline() {
    stop();
}

// A pooled job holds a buffer of the pool's whole capacity until the writer
// hands it back, whatever its length: counted so, the pool holds no more than
// the budget and the outputs being made.
uint64_t CompressionPipeline::costOf(const CompressionJob& job) const {
    if (job.length >= pooledFrom(m_pieceSize))
        return m_pool->capacity() + jobOverhead;
    return job.length + jobOverhead;
}

void CompressionPipeline::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

// The next job in order may start once the budget has room for it; a job larger
// than the whole budget goes alone.
bool CompressionPipeline::canStart() {
    if (!m_pending)
        m_pending = m_source();
    return m_pending && (m_held == 0 || m_held + costOf(*m_pending) <= m_budget);
}

// A worker that fails between jobs (out of memory, or anything else) fails
// every job not done yet, which fails the archive as a job's own failure does.
void CompressionPipeline::work() {
    std::string reason;
    try {
        workUntilStopped();
        return;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "a worker thread failed";
    }
    const std::lock_guard lock(m_mutex);
    if (m_failure.empty())
        m_failure = reason.empty() ? "a worker thread failed" : reason;
    m_resultReady.notify_all();
}

void CompressionPipeline::workUntilStopped() {
    std::unique_ptr<Compressors> compressors;
    try {
        compressors = std::make_unique<Compressors>();
    } catch (const std::bad_alloc&) {
        // Each job then reports the shortage.
    }
    WorkerBuffers buffers{m_pool, pooledFrom(m_pieceSize), {}, {}};
    std::unique_lock lock(m_mutex);
    std::vector<CompressionJob> batch;
    std::vector<Compressed> results;
    for (;;) {
        m_workReady.wait(lock, [this] { return m_stopping || canStart(); });
        if (m_stopping)
            return;
        // Small files go in batches of consecutive jobs: each hand-over between
        // threads costs more than compressing a small file.
        const size_t first = m_next;
        uint64_t bytes = 0;
        batch.clear();
        do {
            bytes += m_pending->length;
            m_held += costOf(*m_pending);
            batch.push_back(*m_pending);
            m_started.push_back({*m_pending, State::Running, {}});
            m_pending.reset();
            ++m_next;
        } while (batch.size() < batchJobs && canStart() && bytes + m_pending->length <= batchBytes);
        lock.unlock();
        results.clear();
        for (const CompressionJob& job : batch)
            results.push_back(compressGuarded(job, m_root, compressors.get(), buffers));
        lock.lock();
        for (size_t i = 0; i < batch.size(); ++i) {
            Started& done = started(first + i);
            done.result = std::move(results[i]);
            done.state = State::Done;
        }
        m_resultReady.notify_all();
    }
}

// Waiting workers are woken once a quarter of the budget is free, or room for
// a larger pending job: woken for each job taken, each would start a batch of
// one, and the hand-overs would cost more than compressing small files.
bool CompressionPipeline::wokenAt(uint64_t held) const {
    if (held == 0)
        return true;
    const uint64_t need = std::max(m_budget / 4, m_pending ? costOf(*m_pending) : 0);
    return held <= m_budget && m_budget - held >= need;
}

Compressed CompressionPipeline::take(size_t index) {
    std::unique_lock lock(m_mutex);
    const auto ready = [&] {
        return index >= m_firstStarted && index < m_next && started(index).state == State::Done;
    };
    m_resultReady.wait(lock, [&] { return ready() || !m_failure.empty(); });
    if (!ready())
        return toolFailure(m_failure);
    Started& done = started(index);
    Compressed result = std::move(done.result);
    done.state = State::Taken;
    const uint64_t held = m_held;
    m_held -= costOf(done.job);
    while (!m_started.empty() && m_started.front().state == State::Taken) {
        m_started.pop_front();
        ++m_firstStarted;
    }
    if (!wokenAt(held) && canStart() && wokenAt(m_held))
        m_workReady.notify_all();
    return result;
}

} // namespace ziptool
