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

// The libzip source of one file. libzip calls it for one entry at a time,
// stat, open, reads, close and stat again, so the file's own record keeps only
// the figures asked for after the reading, and the reading itself is shared.
class FileSource {
public:
    explicit FileSource(FreshFile& file)
        : m_file(file), m_entry(*file.entry), m_shared(*file.shared),
          m_reading(file.shared->reading) {}

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        // The record is the write's, which lets it go.
        if (command == ZIP_SOURCE_FREE)
            return 0;
        FileSource source(*static_cast<FreshFile*>(self));
        // Nothing may be thrown through libzip, which is C.
        try {
            return source.handle(data, length, command);
        } catch (const std::bad_alloc&) {
            return source.fatal("out of memory");
        } catch (const std::exception& error) {
            return source.fatal(error.what());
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
            if (got == 0 && !m_file.reported) {
                m_file.reported = true;
                m_shared.progress.stored(m_entry.name(), m_entry.size);
            }
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return close();
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_reading.error, data, length);
        default:
            zip_error_set(&m_reading.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t fatal(const std::string& reason) {
        m_shared.problems.fatal = reason;
        zip_error_set(&m_reading.error, ZIP_ER_MEMORY, 0);
        return -1;
    }

    zip_int64_t failed(const Compressed& result) {
        return result.fatal ? fatal(result.reason) : fail(result.reason, result.error);
    }

    zip_int64_t fail(const std::string& reason, int error = EIO) {
        m_shared.problems.files.push_back({&m_entry, reason});
        zip_error_set(&m_reading.error, ZIP_ER_READ, error);
        return -1;
    }

    zip_int64_t systemFail(SystemCode error) {
        return fail(systemReason(error), libzipCode(error));
    }

    // The file is still what the scan saw: a file of the same size and
    // modification time, not a FIFO or device put in its place.
    bool unchanged(const NativeFile& file) const {
        const std::optional<FileStatus> info = statusOf(file);
        return info && info->regular && info->size == m_entry.size && info->mtime == m_entry.mtime;
    }

    zip_int64_t stat(zip_stat_t* st) {
        zip_stat_init(st);
        st->mtime = static_cast<time_t>(m_entry.mtime);
        st->size = m_entry.size;
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
        switch (m_file.sample.packing) {
        case Packing::Whole:
            if (!m_file.taken && takeWhole() < 0)
                return -1;
            if (m_file.stored) {
                st->comp_method = ZIP_CM_STORE; // libzip takes the data as they are
            } else {
                st->comp_method = ZIP_CM_DEFLATE;
                st->comp_size = m_file.compressedSize;
                st->crc = m_file.crc;
                st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
            }
            break;
        case Packing::Chunked:
            // Deflated data of a size known only once written; the CRC once read.
            st->comp_method = ZIP_CM_DEFLATE;
            if (m_file.complete) {
                st->crc = m_file.crc;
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
        // Taken while another file is read, the data would take the place of
        // that file's: a libzip that read entries side by side fails the
        // archive rather than mix them.
        if (m_reading.open != nullptr && m_reading.open != &m_file)
            return fatal(std::string("two entries were read at once: ") + m_entry.name());
        Compressed result = m_shared.pipeline.take(m_file.slot);
        if (!result.ok)
            return failed(result);
        m_reading.data = std::move(result.data);
        m_reading.position = 0;
        m_file.compressedSize = static_cast<uint32_t>(m_reading.data.size());
        m_file.crc = result.crc;
        m_file.stored = result.stored;
        m_file.taken = true;
        if (m_file.stored &&
            zip_set_file_compression(m_shared.archive, m_file.index, ZIP_CM_STORE, 0) != 0)
            return fatal(std::string("cannot store ") + m_entry.name());
        return 0;
    }

    zip_int64_t open() {
        m_reading.position = 0;
        if (m_file.sample.packing == Packing::Whole && !m_file.taken && takeWhole() < 0)
            return -1;
        m_reading.open = &m_file;
        if (m_file.sample.packing == Packing::Whole)
            return 0;
        if (m_file.sample.packing == Packing::Chunked) {
            m_reading.jobsTaken = 0;
            m_reading.data.clear();
            m_file.crc = 0;
            m_file.complete = false;
            return 0;
        }
        m_reading.file = openForReading(m_shared.scan.hostPath(m_entry),
                                        m_entry.viaLink ? Links::Follow : Links::Refuse);
        if (!m_reading.file.valid())
            return systemFail(lastSystemError());
        if (!unchanged(m_reading.file))
            return fail("changed before it was read");
        return 0;
    }

    zip_int64_t read(uint8_t* buffer, zip_uint64_t length) {
        if (m_file.sample.packing == Packing::Chunked)
            return readChunks(buffer, length);
        if (m_file.sample.packing == Packing::Whole) {
            const size_t count =
                std::min<size_t>(length, m_reading.data.size() - m_reading.position);
            if (count == 0)
                return 0; // an empty file holds no data, not even a buffer
            std::memcpy(buffer, m_reading.data.data() + m_reading.position, count);
            m_reading.position += count;
            return static_cast<zip_int64_t>(count);
        }
        const int64_t got = readFully(m_reading.file, buffer, length);
        if (got < 0)
            return systemFail(lastSystemError());
        m_reading.position += static_cast<uint64_t>(got);
        if (m_reading.position > m_entry.size || (got == 0 && m_reading.position != m_entry.size))
            return fail("changed while it was read");
        if (got == 0 && !unchanged(m_reading.file))
            return fail("changed while it was read");
        return got;
    }

    // The chunks' outputs in order, each taken from the pipeline when the one
    // before it is used up.
    zip_int64_t readChunks(uint8_t* buffer, zip_uint64_t length) {
        const uint64_t jobs = (m_entry.size + chunkSize - 1) / chunkSize;
        zip_uint64_t done = 0;
        while (done < length) {
            if (m_reading.position == m_reading.data.size()) {
                if (m_reading.jobsTaken == jobs)
                    break;
                Compressed chunk = m_shared.pipeline.take(m_file.slot + m_reading.jobsTaken++);
                if (!chunk.ok)
                    return failed(chunk);
                m_file.crc = static_cast<uint32_t>(
                    crc32_combine(m_file.crc, chunk.crc, static_cast<z_off_t>(chunk.inputSize)));
                m_file.complete = m_reading.jobsTaken == jobs;
                m_reading.data = std::move(chunk.data);
                m_reading.position = 0;
                continue;
            }
            const size_t count =
                std::min<size_t>(length - done, m_reading.data.size() - m_reading.position);
            std::memcpy(buffer + done, m_reading.data.data() + m_reading.position, count);
            m_reading.position += count;
            done += count;
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t close() {
        // Only the figures stay, in the file's record: libzip asks for them once
        // more after writing.
        m_reading.data.clear();
        m_reading.data.shrink_to_fit();
        m_reading.file.reset();
        m_reading.open = nullptr;
        return 0;
    }

    FreshFile& m_file;
    const SourceEntry& m_entry;
    WriteShared& m_shared;
    Reading& m_reading;
};

} // namespace

zip_int64_t addFile(FreshFile& file, WriteShared& shared) {
    file.shared = &shared;
    zip_source_t* source = zip_source_function(shared.archive, &FileSource::callback, &file);
    if (source == nullptr)
        return -1;
    const zip_int64_t added =
        zip_file_add(shared.archive, file.entry->name(), source, nameEncoding(file.entry->name()));
    if (added < 0) {
        zip_source_free(source);
        return -1;
    }
    file.index = static_cast<zip_uint64_t>(added);
    if (file.sample.packing == Packing::Store)
        zip_set_file_compression(shared.archive, file.index, ZIP_CM_STORE, 0);
    return added;
}

} // namespace ziptool
