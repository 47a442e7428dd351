// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_io.h"

#include "ziptool/system_error.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace ziptool {

namespace {

// Presents an already open file to libzip as a seekable source that can only be read.
// archiveSource hands libzip a callback and a heap object; each command libzip sends comes through
// callback, mostly on to handle. A seek only moves m_position, and the next read decides whether
// the batch in memory still covers it. A failure is kept in m_error and answered with -1, and
// libzip then fetches it by ZIP_SOURCE_ERROR.
constexpr size_t batchSize = 1u << 20;

class ArchiveSource {
public:
    ArchiveSource(const NativeFile& old, FileStatus status)
        : m_old(old), m_size(static_cast<zip_int64_t>(status.size)), m_mtime(status.mtime) {
        zip_error_init(&m_error);
    }
    ~ArchiveSource() { zip_error_fini(&m_error); }
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* source = static_cast<ArchiveSource*>(self);
        if (command == ZIP_SOURCE_FREE) {
            // The object ends its own life here, so nothing after this may touch source.
            delete source;
            return 0;
        }
        if (command == ZIP_SOURCE_ERROR)
            return zip_error_to_data(&source->m_error, data, length);
        // Nothing may be thrown through libzip, which is C.
        try {
            return source->handle(data, length, command);
        } catch (const std::bad_alloc&) {
            return source->fail(ZIP_ER_MEMORY);
        } catch (const std::exception&) {
            return source->fail(ZIP_ER_INTERNAL);
        }
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        case ZIP_SOURCE_OPEN:
            // Only the position starts over: a batch left from before stays usable, since
            // m_bufferStart says where in the file it belongs.
            m_position = 0;
            return 0;
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_SEEK:
            return seek(data, length);
        case ZIP_SOURCE_TELL:
            return m_position;
        case ZIP_SOURCE_READ:
            return read(static_cast<uint8_t*>(data), length);
        default:
            return fail(ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t fail(int code, int system = 0) {
        zip_error_set(&m_error, code, system);
        return -1;
    }

    zip_int64_t stat(void* data, zip_uint64_t length) {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (st == nullptr)
            return -1;
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(m_size);
        st->mtime = static_cast<time_t>(m_mtime);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    zip_int64_t seek(void* data, zip_uint64_t length) {
        zip_source_args_seek_t* args =
            ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
        if (args == nullptr)
            return -1;
        // Whatever is neither SEEK_SET nor SEEK_CUR counts from the end: with a size of 1000, an
        // offset of -22 gives 978. A position past the end is accepted, and a read there returns 0
        // bytes.
        const zip_int64_t base = args->whence == SEEK_SET   ? 0
                                 : args->whence == SEEK_CUR ? m_position
                                                            : m_size;
        // The offset is libzip's, from what the archive says: it may be anything.
        zip_int64_t to = 0;
        if (__builtin_add_overflow(base, args->offset, &to) || to < 0)
            return fail(ZIP_ER_INVAL);
        m_position = to;
        return 0;
    }

    // Serves reads from a batch read ahead at the position.
    zip_int64_t read(uint8_t* out, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length && m_position < m_size) {
            // An empty buffer covers no position, so the first read always fills it. A read across
            // the edge takes two rounds: 10 bytes at 1048570, with a batch from 0, copy 6, then
            // refill at 1048576 and copy 4.
            if (m_position < m_bufferStart ||
                m_position >= m_bufferStart + static_cast<zip_int64_t>(m_buffer.size())) {
                m_buffer.resize(batchSize);
                const int64_t got = readFullyAt(m_old, m_buffer.data(), batchSize,
                                                static_cast<uint64_t>(m_position));
                if (got < 0)
                    return fail(ZIP_ER_READ, libzipCode(lastSystemError()));
                // Near the end of the file a batch comes back short; cutting the buffer to it
                // keeps the coverage test above true.
                m_buffer.resize(static_cast<size_t>(got));
                m_bufferStart = m_position;
                // The file has become shorter than m_size says; without this the loop would never
                // end. The caller gets the bytes copied so far.
                if (got == 0)
                    break;
            }
            const auto offset = static_cast<size_t>(m_position - m_bufferStart);
            const size_t count = std::min<size_t>(length - done, m_buffer.size() - offset);
            std::memcpy(out + done, m_buffer.data() + offset, count);
            done += count;
            m_position += static_cast<zip_int64_t>(count);
        }
        return static_cast<zip_int64_t>(done);
    }

    const NativeFile& m_old;
    // Taken once, when the source is made: it bounds every read and anchors seeks from the end,
    // even if the file grows later.
    zip_int64_t m_size;
    int64_t m_mtime;
    zip_int64_t m_position = 0;
    std::vector<uint8_t> m_buffer;
    zip_int64_t m_bufferStart = 0;
    zip_error_t m_error;
};

} // namespace

zip_source_t* archiveSource(const NativeFile& old, FileStatus status, zip_error_t* error) {
    auto* source = new ArchiveSource(old, status);
    zip_source_t* made = zip_source_function_create(&ArchiveSource::callback, source, error);
    // libzip owns the object only once the source exists, and then deletes it through
    // ZIP_SOURCE_FREE; until then it is still ours to delete.
    if (made == nullptr)
        delete source;
    return made;
}

} // namespace ziptool
