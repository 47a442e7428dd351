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

Compressors::Compressors()
    : level6(libdeflate_alloc_compressor(compressionLevel)),
      fastest(libdeflate_alloc_compressor(1)) {
    if (level6 == nullptr || fastest == nullptr) {
        libdeflate_free_compressor(level6);
        libdeflate_free_compressor(fastest);
        throw std::bad_alloc();
    }
}

Compressors::~Compressors() {
    libdeflate_free_compressor(level6);
    libdeflate_free_compressor(fastest);
}

namespace {

// A whole file at level 6, or kept as it is when that does not shrink it enough.
void compressWhole(std::vector<uint8_t>& input, uint64_t length, Compressors& compressors,
                   Compressed& result) {
    result.data.resize(deflatedLimit(length));
    const size_t packed =
        length == 0 ||
                !worthDeflating(input.data(), length, compressors.fastest, compressors.scratch)
            ? 0
            : libdeflate_deflate_compress(compressors.level6, input.data(), length,
                                          result.data.data(), result.data.size());
    if (packed == 0) {
        input.resize(length);
        result.data = std::move(input);
        result.stored = true;
    } else {
        result.data.resize(packed);
    }
}

} // namespace

Compressed compress(const CompressionJob& job, const std::string& hostPath,
                    Compressors& compressors) {
    const NativeFile file =
        openForReading(hostPath, job.file->entry().viaLink ? Links::Follow : Links::Refuse);
    if (!file.valid()) {
        const SystemCode error = lastSystemError();
        return failed(systemReason(error));
    }
    // A whole file is read one byte past its end, to see one that grew; a read
    // that brings exactly its length ends the reading.
    std::vector<uint8_t> input(job.length + (job.whole ? 1 : 0));
    const int64_t got = readFullyAt(file, input.data(), input.size(), job.offset, job.length);
    if (got < 0) {
        const SystemCode error = lastSystemError();
        return failed(systemReason(error));
    }
    if (static_cast<uint64_t>(got) != job.length || !unchanged(file, job.file->entry()))
        return failed("changed while it was read");

    Compressed result;
    result.crc = static_cast<uint32_t>(libdeflate_crc32(0, input.data(), job.length));
    result.inputSize = job.length;
    if (job.whole)
        compressWhole(input, job.length, compressors, result);
    else if (!worthDeflating(input.data(), job.length, compressors.fastest, compressors.scratch))
        storeChunk(input.data(), job.length, job.last, result.data);
    else if (!deflateChunk(compressors.level6, input.data(), job.length, job.last, result.data))
        return failed("could not be compressed");
    result.data.shrink_to_fit();
    result.ok = true;
    return result;
}

namespace {

// A worker's own failure (no memory, or anything else that goes wrong in the
// tool) fails the whole archive, not the file: nothing may end the program
// from a worker thread, and the old archive must stay as it was.
Compressed compressGuarded(const CompressionJob& job, const std::string& root,
                           Compressors* compressors) {
    try {
        if (compressors == nullptr)
            throw std::bad_alloc();
        return compress(job, joinHostPath(root, job.file->path()), *compressors);
    } catch (const std::bad_alloc&) {
        return toolFailure("out of memory");
    } catch (const std::exception& error) {
        return toolFailure(error.what());
    }
}

} // namespace

CompressionPipeline::CompressionPipeline(std::string root, JobSource jobs, unsigned workers,
                                         uint64_t budget)
    : m_root(std::move(root)), m_source(std::move(jobs)), m_budget(budget) {
    m_pending = m_source();
    // Nothing to compress needs no thread. Asked once: a started worker takes
    // the pending job at once.
    const unsigned threads = m_pending ? std::max(1u, workers) : 0;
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
            results.push_back(compressGuarded(job, m_root, compressors.get()));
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
