// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compression_pipeline.h"

#include "ziptool/file_reading.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

// Worker threads claim jobs in order, read and deflate each outside the lock, and leave the result
// under the job's index until take collects it. One mutex guards the states, the results and the
// count of held bytes; one condition variable serves workers and takers alike. A job's input
// length counts against the budget from its claim until it is taken, so results have to be taken
// in order: waiting for a later job while earlier ones fill the budget would never end.
constexpr int compressionLevel = 6;

Compressed failed(int error, std::string reason) {
    Compressed result;
    result.error = error;
    result.reason = std::move(reason);
    return result;
}

} // namespace

namespace {

// The file is still what the scan saw: same size, same modification time.
bool unchanged(int fd, const SourceEntry& file) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) == file.size &&
           info.st_mtime == file.mtime;
}

// Raw deflate with zlib; a chunk that does not end the file ends on a full flush.
bool deflateChunk(const uint8_t* input, size_t size, bool last, std::vector<uint8_t>& output) {
    z_stream stream{};
    if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    output.resize(deflateBound(&stream, size) + 16);
    stream.next_in = const_cast<uint8_t*>(input);
    // zlib counts in uInt, 32 bits wide on common platforms, so a chunk has to stay below 4 GiB.
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    output.resize(output.size() - stream.avail_out);
    deflateEnd(&stream);
    // Under Z_FINISH, Z_OK would mean that the output ran out before the stream was complete.
    return last ? result == Z_STREAM_END : result == Z_OK;
}

} // namespace

Compressed compress(const CompressionJob& job, libdeflate_compressor* compressor) {
    const FileDescriptor fd(::open(job.file.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return failed(errno, std::strerror(errno));
    // A whole file is read one byte past its end, to see one that grew.
    std::vector<uint8_t> input(job.length + (job.whole ? 1 : 0));
    const ssize_t got = preadFully(fd.get(), input.data(), input.size(), job.offset);
    // errno is saved at once, before another call can change it.
    const int readError = errno;
    if (got < 0)
        return failed(readError, std::strerror(readError));
    // A whole file of 1000 bytes is asked for 1001: 1001 means it grew, 999 that it shrank. The
    // status is taken after the read, to catch a change made during it.
    if (static_cast<uint64_t>(got) != job.length || !unchanged(fd.get(), job.file))
        return failed(EIO, "changed while it was read");

    Compressed result;
    // Over this job's bytes alone: a chunk's CRC is not yet its file's.
    result.crc = static_cast<uint32_t>(libdeflate_crc32(0, input.data(), job.length));
    result.inputSize = job.length;
    if (job.whole) {
        result.data.resize(libdeflate_deflate_compress_bound(compressor, job.length));
        result.data.resize(libdeflate_deflate_compress(compressor, input.data(), job.length,
                                                       result.data.data(), result.data.size()));
    } else if (!deflateChunk(input.data(), job.length, job.last, result.data)) {
        return failed(EIO, "could not be compressed");
    }
    // The result may wait long for take, and the budget counts only input, so the spare room of
    // the bound is given up.
    result.data.shrink_to_fit();
    result.ok = true;
    return result;
}

namespace {

// A worker that runs out of memory fails the whole archive, not the file.
Compressed compressGuarded(const CompressionJob& job, libdeflate_compressor* compressor) {
    try {
        // Null when the worker could not allocate its compressor. Thrown inside the try, it
        // becomes a fatal result; an exception that left the thread would end the process.
        if (compressor == nullptr)
            throw std::bad_alloc();
        return compress(job, compressor);
    } catch (const std::bad_alloc&) {
        Compressed result;
        result.fatal = true;
        result.reason = "out of memory";
        return result;
    }
}

} // namespace

// The states and results are sized from m_jobs, which must therefore be declared before them. The
// threads start last, once all they use is in place, and never outnumber the jobs.
CompressionPipeline::CompressionPipeline(std::vector<CompressionJob> jobs, unsigned workers,
                                         uint64_t budget)
    : m_jobs(std::move(jobs)), m_states(m_jobs.size(), State::Waiting), m_results(m_jobs.size()),
      m_budget(budget) {
    try {
        for (unsigned i = 0; i < std::max(1u, workers) && i < m_jobs.size(); ++i)
            m_workers.emplace_back([this] { work(); });
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a thread not
        // yet joined ends the process.
        stop();
        throw;
    }
}

CompressionPipeline::~CompressionPipeline() {
    stop();
}

void CompressionPipeline::stop() {
    {
        // Set under the lock, so that a worker about to sleep cannot miss it. Jobs already running
        // are finished before join returns.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

void CompressionPipeline::work() {
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(compressionLevel), &libdeflate_free_compressor);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The next file in order, once the budget has room for it; a file larger
        // than the whole budget goes alone.
        m_changed.wait(lock, [this] {
            // No job is skipped: with a budget of 100 and 70 held, a job of 40 waits even if the
            // one after it would fit.
            return m_stopping || (m_next < m_jobs.size() &&
                                  (m_held == 0 || m_held + m_jobs[m_next].length <= m_budget));
        });
        if (m_stopping)
            return;
        const size_t index = m_next++;
        m_states[index] = State::Running;
        m_held += m_jobs[index].length;
        lock.unlock();
        // No lock is needed: the index belongs to this worker alone, and m_jobs does not change
        // while workers run.
        Compressed result = compressGuarded(m_jobs[index], compressor.get());
        lock.lock();
        m_results[index] = std::move(result);
        m_states[index] = State::Done;
        // Wakes all, since a single wake-up could reach a worker instead of the taker waiting for
        // this index.
        m_changed.notify_all();
    }
}

// Once per index: a second call would wait forever, as the state never returns to Done. Failed
// jobs are Done too and come back as results. Releasing the bytes may let a waiting worker claim
// the next job.
Compressed CompressionPipeline::take(size_t index) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_states[index] == State::Done; });
    Compressed result = std::move(m_results[index]);
    m_states[index] = State::Taken;
    m_held -= m_jobs[index].length;
    m_changed.notify_all();
    return result;
}

} // namespace ziptool
