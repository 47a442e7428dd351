// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/file_source.h"

#include "ziptool/compression_pipeline.h"
#include "ziptool/file_reading.h"
#include "ziptool/worker_threads.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ziptool {

namespace {

constexpr size_t sampleSize = 8u << 10;

// The libzip source of one file, as a callback object that libzip frees.
class FileSource {
public:
    FileSource(const SourceEntry& entry, Packing packing, CompressionPipeline* pipeline,
               size_t slot, size_t chunks, ReadProblems& problems)
        : m_entry(entry), m_packing(packing), m_pipeline(pipeline), m_slot(slot), m_chunks(chunks),
          m_problems(problems) {
        zip_error_init(&m_error);
    }
    ~FileSource() { zip_error_fini(&m_error); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* source = static_cast<FileSource*>(self);
        if (command == ZIP_SOURCE_FREE) {
            delete source;
            return 0;
        }
        // Nothing may be thrown through libzip, which is C.
        try {
            return source->handle(data, length, command);
        } catch (const std::bad_alloc&) {
            return source->fatal("out of memory");
        }
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT:
            return stat(static_cast<zip_stat_t*>(data));
        case ZIP_SOURCE_OPEN:
            return open();
        case ZIP_SOURCE_READ:
            return read(static_cast<uint8_t*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return close();
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t fatal(const std::string& reason) {
        m_problems.fatal = reason;
        zip_error_set(&m_error, ZIP_ER_MEMORY, 0);
        return -1;
    }

    zip_int64_t failed(const Compressed& result) {
        return result.fatal ? fatal(result.reason) : fail(result.reason, result.error);
    }

    zip_int64_t fail(const std::string& reason, int error = EIO) {
        m_problems.files.push_back({m_entry.hostPath, reason});
        zip_error_set(&m_error, ZIP_ER_READ, error);
        return -1;
    }

    // The file is still what the scan saw: same size, same modification time.
    bool unchanged(int fd) const {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) == m_entry.size &&
               info.st_mtime == m_entry.mtime;
    }

    zip_int64_t stat(zip_stat_t* st) {
        zip_stat_init(st);
        st->mtime = static_cast<time_t>(m_entry.mtime);
        st->valid |= ZIP_STAT_MTIME;
        if (m_packing == Packing::Deflate) {
            if (!m_prepared && compressWhole() < 0)
                return -1;
            st->size = m_entry.size;
            st->comp_size = m_compressedSize;
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = m_crc;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        } else if (m_packing == Packing::ChunkedDeflate) {
            // Deflated data of a size known only once written; the CRC once read.
            st->size = m_entry.size;
            st->comp_method = ZIP_CM_DEFLATE;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
            if (m_chunksTaken == m_chunks) {
                st->crc = m_crc;
                st->valid |= ZIP_STAT_CRC;
            }
        } else {
            st->size = m_entry.size;
            st->comp_method = ZIP_CM_STORE; // plain data: libzip stores or deflates it
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
        }
        return sizeof(zip_stat_t);
    }

    zip_int64_t compressWhole() {
        Compressed result = m_pipeline->take(m_slot);
        if (!result.ok)
            return failed(result);
        m_compressed = std::move(result.data);
        m_compressedSize = m_compressed.size();
        m_crc = result.crc;
        m_prepared = true;
        return 0;
    }

    zip_int64_t open() {
        m_position = 0;
        if (m_packing == Packing::Deflate)
            return m_prepared || compressWhole() == 0 ? 0 : -1;
        if (m_packing == Packing::ChunkedDeflate) {
            m_chunksTaken = 0;
            m_crc = 0;
            m_compressed.clear();
            return 0;
        }
        m_fd = FileDescriptor(::open(m_entry.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!m_fd.valid())
            return fail(std::strerror(errno), errno);
        if (!unchanged(m_fd.get()))
            return fail("changed before it was read");
        return 0;
    }

    zip_int64_t read(uint8_t* buffer, zip_uint64_t length) {
        if (m_packing == Packing::ChunkedDeflate)
            return readChunks(buffer, length);
        if (m_packing == Packing::Deflate) {
            const size_t count = std::min<size_t>(length, m_compressed.size() - m_position);
            std::memcpy(buffer, m_compressed.data() + m_position, count);
            m_position += count;
            return static_cast<zip_int64_t>(count);
        }
        const ssize_t got = readFully(m_fd.get(), buffer, length);
        if (got < 0)
            return fail(std::strerror(errno), errno);
        m_position += static_cast<uint64_t>(got);
        if (m_position > m_entry.size || (got == 0 && m_position != m_entry.size))
            return fail("changed while it was read");
        if (got == 0 && !unchanged(m_fd.get()))
            return fail("changed while it was read");
        return got;
    }

    // The chunks' outputs in order, each taken from the pipeline when the one
    // before it is used up.
    zip_int64_t readChunks(uint8_t* buffer, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length) {
            if (m_position == m_compressed.size()) {
                if (m_chunksTaken == m_chunks)
                    break;
                Compressed chunk = m_pipeline->take(m_slot + m_chunksTaken++);
                if (!chunk.ok)
                    return failed(chunk);
                m_crc = static_cast<uint32_t>(
                    crc32_combine(m_crc, chunk.crc, static_cast<z_off_t>(chunk.inputSize)));
                m_compressed = std::move(chunk.data);
                m_position = 0;
                continue;
            }
            const size_t count = std::min<size_t>(length - done, m_compressed.size() - m_position);
            std::memcpy(buffer + done, m_compressed.data() + m_position, count);
            m_position += count;
            done += count;
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t close() {
        // Only the figures stay: libzip asks for them once more after writing.
        m_compressed.clear();
        m_compressed.shrink_to_fit();
        m_fd.reset();
        return 0;
    }

    SourceEntry m_entry;
    Packing m_packing;
    CompressionPipeline* m_pipeline;
    size_t m_slot;   // the first of the file's jobs in the pipeline
    size_t m_chunks; // how many jobs the file has there
    size_t m_chunksTaken = 0;
    ReadProblems& m_problems;
    zip_error_t m_error;
    FileDescriptor m_fd;
    std::vector<uint8_t> m_compressed;
    bool m_prepared = false;
    uint64_t m_compressedSize = 0;
    uint32_t m_crc = 0;
    uint64_t m_position = 0;
};

} // namespace

namespace {

// Whether a piece of data shrinks by at least 3% at the fastest level.
bool compresses(const std::vector<uint8_t>& data, size_t size, libdeflate_compressor* compressor) {
    std::vector<uint8_t> packed(size - size * 3 / 100);
    return libdeflate_deflate_compress(compressor, data.data(), size, packed.data(),
                                       packed.size()) != 0;
}

// Samples pieces spread evenly over a file, from its start to its end, more of
// them for larger files: data is stored only when none of them compresses, so
// that files mixing random blocks with text are still compressed.
Sample sampleFile(const SourceEntry& entry, libdeflate_compressor* compressor,
                  std::vector<uint8_t>& sample) {
    const FileDescriptor fd(::open(entry.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {Packing::Store, errno};
    if (entry.size == 0)
        return {Packing::Store, 0};
    const Packing compressed =
        entry.size <= wholeFileLimit ? Packing::Deflate : Packing::ChunkedDeflate;
    sample.resize(std::min<uint64_t>(entry.size, sampleSize));
    const uint64_t last = entry.size - sample.size();
    const uint64_t pieces = std::clamp<uint64_t>(entry.size >> 14, 3, 32);
    for (uint64_t piece = 0; piece < pieces; ++piece) {
        const uint64_t offset = last * piece / (pieces - 1);
        const ssize_t got = preadFully(fd.get(), sample.data(), sample.size(), offset);
        if (got > 0 && compresses(sample, static_cast<size_t>(got), compressor))
            return {compressed, 0};
        if (last == 0)
            break;
    }
    return {Packing::Store, 0};
}

} // namespace

std::vector<Sample> sampleFiles(const std::vector<const SourceEntry*>& entries, unsigned workers) {
    std::vector<Sample> samples(entries.size());
    const unsigned count =
        std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(entries.size())));
    runOnWorkers(count, [&](unsigned first, unsigned step) {
        // The sample only tells random data from the rest: the fastest level does.
        const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
            libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
        if (!compressor)
            throw std::bad_alloc();
        std::vector<uint8_t> sample;
        for (size_t i = first; i < entries.size(); i += step) {
            if (!entries[i]->folder)
                samples[i] = sampleFile(*entries[i], compressor.get(), sample);
        }
    });
    return samples;
}

zip_source_t* makeFileSource(zip_t* archive, const SourceEntry& entry, Packing packing,
                             CompressionPipeline* pipeline, size_t slot, size_t chunks,
                             ReadProblems& problems) {
    auto* source = new FileSource(entry, packing, pipeline, slot, chunks, problems);
    zip_source_t* made = zip_source_function(archive, &FileSource::callback, source);
    if (made == nullptr)
        delete source;
    return made;
}

} // namespace ziptool
