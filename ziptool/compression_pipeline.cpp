// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/compression_pipeline.h"

#include "ziptool/file_reading.h"

#include <libdeflate.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

constexpr int compressionLevel = 6;

Compressed failed(int error, std::string reason) {
    Compressed result;
    result.error = error;
    result.reason = std::move(reason);
    return result;
}

} // namespace

Compressed compressFile(const SourceEntry& file, libdeflate_compressor* compressor) {
    const int fd = ::open(file.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno, std::strerror(errno));
    // One byte more than expected shows a file that grew.
    std::vector<uint8_t> input(file.size + 1);
    const ssize_t got = readFully(fd, input.data(), input.size());
    const int readError = errno;
    struct stat after {};
    const bool same = ::fstat(fd, &after) == 0 &&
                      static_cast<uint64_t>(after.st_size) == file.size &&
                      after.st_mtime == file.mtime;
    ::close(fd);
    if (got < 0)
        return failed(readError, std::strerror(readError));
    if (static_cast<uint64_t>(got) != file.size || !same)
        return failed(EIO, "changed while it was read");

    Compressed result;
    result.ok = true;
    result.crc = static_cast<uint32_t>(libdeflate_crc32(0, input.data(), file.size));
    result.data.resize(libdeflate_deflate_compress_bound(compressor, file.size));
    result.data.resize(libdeflate_deflate_compress(compressor, input.data(), file.size,
                                                   result.data.data(), result.data.size()));
    result.data.shrink_to_fit();
    return result;
}

CompressionPipeline::CompressionPipeline(std::vector<SourceEntry> files, unsigned workers,
                                         uint64_t budget)
    : m_files(std::move(files)), m_states(m_files.size(), State::Waiting),
      m_results(m_files.size()), m_budget(budget) {
    for (unsigned i = 0; i < std::max(1u, workers) && i < m_files.size(); ++i)
        m_workers.emplace_back([this] { work(); });
}

CompressionPipeline::~CompressionPipeline() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void CompressionPipeline::work() {
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(compressionLevel), &libdeflate_free_compressor);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The next file in order, once the budget has room for it; a file larger
        // than the whole budget goes alone.
        m_changed.wait(lock, [this] {
            return m_stopping || (m_next < m_files.size() &&
                                  (m_held == 0 || m_held + m_files[m_next].size <= m_budget));
        });
        if (m_stopping)
            return;
        const size_t index = m_next++;
        m_states[index] = State::Running;
        m_held += m_files[index].size;
        lock.unlock();
        Compressed result = compressFile(m_files[index], compressor.get());
        lock.lock();
        m_results[index] = std::move(result);
        m_states[index] = State::Done;
        m_changed.notify_all();
    }
}

Compressed CompressionPipeline::take(size_t index) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_states[index] == State::Done; });
    Compressed result = std::move(m_results[index]);
    m_states[index] = State::Taken;
    m_held -= m_files[index].size;
    m_changed.notify_all();
    return result;
}

} // namespace ziptool
