// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/file_source.h"

#include "ziptool/compression_pipeline.h"
#include "ziptool/native_file.h"
#include "ziptool/progress_report.h"
#include "ziptool/system_error.h"
#include "ziptool/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace ziptool {

namespace {

// The libzip source of one file, as a callback object that libzip frees.
class FileSource {
public:
    FileSource(zip_t* archive, const Scan& scan, const SourceEntry& entry, Packing packing,
               size_t slot, size_t jobs, WriteShared& shared)
        : m_archive(archive), m_scan(scan), m_entry(entry), m_packing(packing), m_slot(slot),
          m_jobs(jobs), m_shared(shared) {
        zip_error_init(&m_error);
    }
    ~FileSource() { zip_error_fini(&m_error); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    void setIndex(zip_uint64_t index) { m_index = index; }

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
        case ZIP_SOURCE_READ: {
            const zip_int64_t got = read(static_cast<uint8_t*>(data), length);
            if (got == 0 && !m_reported) {
                m_reported = true;
                m_shared.progress.stored(m_entry.name(), m_entry.size);
            }
            return got;
        }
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
        m_shared.problems.fatal = reason;
        zip_error_set(&m_error, ZIP_ER_MEMORY, 0);
        return -1;
    }

    zip_int64_t failed(const Compressed& result) {
        return result.fatal ? fatal(result.reason) : fail(result.reason, result.error);
    }

    zip_int64_t fail(const std::string& reason, int error = EIO) {
        m_shared.problems.files.push_back({&m_entry, reason});
        zip_error_set(&m_error, ZIP_ER_READ, error);
        return -1;
    }

    zip_int64_t systemFail(SystemCode error) {
        return fail(systemReason(error), libzipCode(error));
    }

    // The file is still what the scan saw: same size, same modification time.
    bool unchanged(const NativeFile& file) const {
        const std::optional<FileStatus> info = statusOf(file);
        return info && info->size == m_entry.size && info->mtime == m_entry.mtime;
    }

    zip_int64_t stat(zip_stat_t* st) {
        zip_stat_init(st);
        st->mtime = static_cast<time_t>(m_entry.mtime);
        st->size = m_entry.size;
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
        switch (m_packing) {
        case Packing::Whole:
            if (!m_taken && takeWhole() < 0)
                return -1;
            if (m_stored) {
                st->comp_method = ZIP_CM_STORE; // libzip takes the data as they are
            } else {
                st->comp_method = ZIP_CM_DEFLATE;
                st->comp_size = m_compressedSize;
                st->crc = m_crc;
                st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
            }
            break;
        case Packing::Chunked:
            // Deflated data of a size known only once written; the CRC once read.
            st->comp_method = ZIP_CM_DEFLATE;
            if (m_jobsTaken == m_jobs) {
                st->crc = m_crc;
                st->valid |= ZIP_STAT_CRC;
            }
            break;
        case Packing::Store:
            st->comp_method = ZIP_CM_STORE;
            break;
        }
        return sizeof(zip_stat_t);
    }

    // Whether a whole file was deflated is known only once it was read: a file
    // that did not shrink becomes a stored entry here, before libzip, asking for
    // these figures, decides how to write it.
    zip_int64_t takeWhole() {
        Compressed result = m_shared.pipeline.take(m_slot);
        if (!result.ok)
            return failed(result);
        m_data = std::move(result.data);
        m_compressedSize = m_data.size();
        m_crc = result.crc;
        m_stored = result.stored;
        m_taken = true;
        if (m_stored && zip_set_file_compression(m_archive, m_index, ZIP_CM_STORE, 0) != 0)
            return fatal(std::string("cannot store ") + m_entry.name());
        return 0;
    }

    zip_int64_t open() {
        m_position = 0;
        if (m_packing == Packing::Whole)
            return m_taken || takeWhole() == 0 ? 0 : -1;
        if (m_packing == Packing::Chunked) {
            m_jobsTaken = 0;
            m_crc = 0;
            m_data.clear();
            return 0;
        }
        m_file = openForReading(m_scan.hostPath(m_entry));
        if (!m_file.valid())
            return systemFail(lastSystemError());
        if (!unchanged(m_file))
            return fail("changed before it was read");
        return 0;
    }

    zip_int64_t read(uint8_t* buffer, zip_uint64_t length) {
        if (m_packing == Packing::Chunked)
            return readChunks(buffer, length);
        if (m_packing == Packing::Whole) {
            const size_t count = std::min<size_t>(length, m_data.size() - m_position);
            if (count == 0)
                return 0; // an empty file holds no data, not even a buffer
            std::memcpy(buffer, m_data.data() + m_position, count);
            m_position += count;
            return static_cast<zip_int64_t>(count);
        }
        const int64_t got = readFully(m_file, buffer, length);
        if (got < 0)
            return systemFail(lastSystemError());
        m_position += static_cast<uint64_t>(got);
        if (m_position > m_entry.size || (got == 0 && m_position != m_entry.size))
            return fail("changed while it was read");
        if (got == 0 && !unchanged(m_file))
            return fail("changed while it was read");
        return got;
    }

    // The chunks' outputs in order, each taken from the pipeline when the one
    // before it is used up.
    zip_int64_t readChunks(uint8_t* buffer, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length) {
            if (m_position == m_data.size()) {
                if (m_jobsTaken == m_jobs)
                    break;
                Compressed chunk = m_shared.pipeline.take(m_slot + m_jobsTaken++);
                if (!chunk.ok)
                    return failed(chunk);
                m_crc = static_cast<uint32_t>(
                    crc32_combine(m_crc, chunk.crc, static_cast<z_off_t>(chunk.inputSize)));
                m_data = std::move(chunk.data);
                m_position = 0;
                continue;
            }
            const size_t count = std::min<size_t>(length - done, m_data.size() - m_position);
            std::memcpy(buffer + done, m_data.data() + m_position, count);
            m_position += count;
            done += count;
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t close() {
        // Only the figures stay: libzip asks for them once more after writing.
        m_data.clear();
        m_data.shrink_to_fit();
        m_file.reset();
        return 0;
    }

    zip_t* m_archive;
    zip_uint64_t m_index = 0;
    const Scan& m_scan; // outlives the archive's sources
    const SourceEntry& m_entry;
    Packing m_packing;
    size_t m_slot; // the first of the file's jobs in the pipeline
    size_t m_jobs; // how many jobs the file has there
    size_t m_jobsTaken = 0;
    WriteShared& m_shared;
    zip_error_t m_error;
    NativeFile m_file; // a stored file's, read as libzip asks
    std::vector<uint8_t> m_data;
    bool m_taken = false;
    bool m_stored = false;
    bool m_reported = false; // a write read to its end is told once
    uint64_t m_compressedSize = 0;
    uint32_t m_crc = 0;
    uint64_t m_position = 0;
};

} // namespace

zip_int64_t addFile(zip_t* archive, const Scan& scan, const SourceEntry& entry, Packing packing,
                    size_t slot, size_t jobs, WriteShared& shared) {
    auto* file = new FileSource(archive, scan, entry, packing, slot, jobs, shared);
    zip_source_t* source = zip_source_function(archive, &FileSource::callback, file);
    if (source == nullptr) {
        delete file;
        return -1;
    }
    const zip_int64_t added =
        zip_file_add(archive, entry.name(), source, nameEncoding(entry.name()));
    if (added < 0) {
        zip_source_free(source);
        return -1;
    }
    file->setIndex(static_cast<zip_uint64_t>(added));
    if (packing == Packing::Store)
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(added), ZIP_CM_STORE, 0);
    return added;
}

} // namespace ziptool
