// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_io.h"

#include "ziptool/archive_writer.h"
#include "ziptool/native_file.h"
#include "ziptool/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace ziptool {

namespace {

// Lets libzip read an old archive and write its successor through callbacks. `archiveSource` hands
// libzip a heap-allocated ArchiveSource, and requests then pass through `SourceBase::callback` to
// `handle`. Reads come from the old file through a buffer, writes go to a temporary file through
// an ArchiveWriter, which exists only from a begun write to its commit or rollback. A commit
// flushes, asks the gate, lets go of the old file and then puts the temporary in place. Errors
// reach libzip through m_error, while the caller's `Committed` and `CommitGate` carry the details
// back.
constexpr size_t batchSize = 1u << 20;

// The parts every source answers the same way.
class SourceBase {
public:
    SourceBase() { zip_error_init(&m_error); }
    virtual ~SourceBase() { zip_error_fini(&m_error); }
    SourceBase(const SourceBase&) = delete;
    SourceBase& operator=(const SourceBase&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* source = static_cast<SourceBase*>(self);
        // Freeing ends the object's life, so it is handled here and nothing may touch `source`
        // afterwards.
        if (command == ZIP_SOURCE_FREE) {
            delete source;
            return 0;
        }
        // Answered outside `handle`, so that asking for the last error cannot replace it with a
        // new one.
        if (command == ZIP_SOURCE_ERROR)
            return zip_error_to_data(&source->m_error, data, length);
        // Nothing may be thrown through libzip, which is C.
        try {
            return source->handle(data, length, command);
        } catch (const std::bad_alloc&) {
            // Kept apart from other failures because the updater turns this code back into
            // std::bad_alloc.
            return source->fail(ZIP_ER_MEMORY);
        } catch (const std::exception&) {
            return source->fail(ZIP_ER_INTERNAL);
        }
    }

protected:
    virtual zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) = 0;

    // Records the error for a later ZIP_SOURCE_ERROR and gives the -1 that libzip takes as
    // failure, so a handler can return it directly.
    zip_int64_t fail(int code, int system = 0) {
        zip_error_set(&m_error, code, system);
        return -1;
    }
    // Works out the target of a seek into `to` without moving anything. From position 100,
    // SEEK_CUR with -30 gives 70, while -130 would land below zero and fails. A target past the
    // end is accepted: a read there returns 0 bytes.
    zip_int64_t seekTo(void* data, zip_uint64_t length, zip_int64_t current, zip_int64_t size,
                       zip_int64_t& to) {
        zip_source_args_seek_t* args =
            ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
        if (args == nullptr)
            return -1;
        const zip_int64_t base = args->whence == SEEK_SET   ? 0
                                 : args->whence == SEEK_CUR ? current
                                                            : size;
        // The offset is libzip's, from what the archive says: it may be anything.
        if (__builtin_add_overflow(base, args->offset, &to) || to < 0)
            return fail(ZIP_ER_INVAL);
        return 0;
    }

    zip_error_t m_error;
};

class ArchiveSource : public SourceBase {
public:
    // m_creating is taken from m_old after the move into it, which relies on m_old being declared
    // first. Without an old file, or without its status, the size stays 0 and reads return
    // nothing.
    ArchiveSource(const ArchiveFile& file, NativeFile old, Committed& committed, CommitGate& gate)
        : m_file(file), m_old(std::move(old)), m_creating(!m_old.valid()), m_committed(committed),
          m_gate(gate) {
        if (const std::optional<FileStatus> info = m_old.valid() ? statusOf(m_old) : std::nullopt) {
            m_size = static_cast<zip_int64_t>(info->size);
            m_mtime = info->mtime;
        }
    }
    // The temporary archive goes with it, unless it took the archive's place.
    ~ArchiveSource() override = default;

private:
    // Write commands other than begin and rollback use m_writer unchecked: they count on libzip
    // having begun a write successfully first.
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) override {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_OPEN:
            m_position = 0;
            return 0;
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_SEEK: {
            zip_int64_t to = 0;
            if (seekTo(data, length, m_position, m_size, to) < 0)
                return -1;
            m_position = to;
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return m_position;
        case ZIP_SOURCE_READ:
            return read(static_cast<uint8_t*>(data), length);
        case ZIP_SOURCE_BEGIN_WRITE:
            return beginWrite();
        case ZIP_SOURCE_WRITE:
            return write(static_cast<const uint8_t*>(data), length);
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(m_writer->position());
        case ZIP_SOURCE_SEEK_WRITE: {
            zip_int64_t to = 0;
            // The end for a write seek is the writer's own size, which includes bytes still in its
            // buffer, not the size of the old archive.
            if (seekTo(data, length, static_cast<zip_int64_t>(m_writer->position()),
                       static_cast<zip_int64_t>(m_writer->size()), to) < 0)
                return -1;
            m_writer->seek(static_cast<uint64_t>(to));
            return 0;
        }
        case ZIP_SOURCE_COMMIT_WRITE:
            return commit();
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // The writer works on the temporary's file, so it goes before the temporary is
            // discarded.
            m_writer.reset();
            m_temporary.discard();
            return 0;
        case ZIP_SOURCE_REMOVE:
            return 0; // an archive left with no entries: the old one stays as it is
        default:
            return fail(ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t stat(void* data, zip_uint64_t length) {
        // ENOENT is how libzip learns that no archive exists yet; together with ZIP_CREATE it then
        // starts an empty one instead of failing.
        if (!m_old.valid())
            return fail(ZIP_ER_READ, ENOENT); // a new archive: nothing to read yet
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (st == nullptr)
            return -1;
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(m_size);
        st->mtime = static_cast<time_t>(m_mtime);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    // Serves reads of the old archive from a batch read ahead at the position.
    zip_int64_t read(uint8_t* out, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length && m_position < m_size) {
            // Refills only when the position lies outside the buffer, so a short seek back costs
            // no system call. With 1048576 bytes buffered from 0, a read of 20 at 1048570 copies
            // 6, refills at 1048576 and copies the other 14.
            if (m_position < m_bufferStart ||
                m_position >= m_bufferStart + static_cast<zip_int64_t>(m_readBuffer.size())) {
                m_readBuffer.resize(batchSize);
                const int64_t got = readFullyAt(m_old, m_readBuffer.data(), batchSize,
                                                static_cast<uint64_t>(m_position));
                if (got < 0)
                    return fail(ZIP_ER_READ, libzipCode(lastSystemError()));
                m_readBuffer.resize(static_cast<size_t>(got));
                m_bufferStart = m_position;
                // The file ended before the size noted at the start: the read comes back short
                // rather than looping forever.
                if (got == 0)
                    break;
            }
            const auto offset = static_cast<size_t>(m_position - m_bufferStart);
            const size_t count = std::min<size_t>(length - done, m_readBuffer.size() - offset);
            std::memcpy(out + done, m_readBuffer.data() + offset, count);
            done += count;
            m_position += static_cast<zip_int64_t>(count);
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t beginWrite() {
        platform::Result<TemporaryArchive> created = m_file.createTemporary();
        if (!created) {
            // The real reason goes to the caller, who reports it ahead of libzip's text; EIO only
            // gives libzip some system code.
            m_committed.status = created.error();
            return fail(ZIP_ER_TMPOPEN, EIO);
        }
        m_temporary = std::move(created).value();
        m_writer.emplace(m_temporary.file());
        return 0;
    }

    zip_int64_t writeFailed() {
        // Read first, before building the message can make calls that change the system's last
        // error.
        const SystemCode error = lastSystemError();
        m_committed.status =
            systemFailure("Cannot write the new archive for " + m_file.shownName(), error);
        return fail(ZIP_ER_WRITE, libzipCode(error));
    }

    zip_int64_t write(const uint8_t* data, zip_uint64_t length) {
        if (!m_writer->write(data, length))
            return writeFailed();
        return static_cast<zip_int64_t>(length);
    }

    zip_int64_t commit() {
        // Flushed before the gate is asked, so a failed last write is reported as such, and a yes
        // from the gate is followed only by the replacement.
        if (!m_writer->flush())
            return writeFailed();
        if (m_gate.mayCommit && !mayCommit()) {
            // Also set when the gate threw; the updater therefore looks at `failure` before it
            // takes this as a reason to try again.
            m_gate.heldBack = true;
            return fail(ZIP_ER_CANCELLED);
        }
        m_writer.reset();
        // Windows replaces no file that is still open, even by this process;
        // nothing reads the old archive once the new one is written.
        m_old.reset();
        m_committed = m_file.commit(std::move(m_temporary), m_creating);
        if (!m_committed.status)
            return fail(ZIP_ER_RENAME, EIO);
        return 0;
    }

    // Keeps an exception of the gate for the updater to rethrow, since it must not pass through
    // libzip and `callback` would reduce it to an error code.
    bool mayCommit() {
        try {
            return m_gate.mayCommit();
        } catch (...) {
            m_gate.failure = std::current_exception();
            return false;
        }
    }

    const ArchiveFile& m_file;
    NativeFile m_old;
    bool m_creating; // no archive stood there: none may be replaced
    // Both this and the gate belong to the caller and must outlive the source, which libzip may
    // use until the archive is closed or discarded.
    Committed& m_committed;
    CommitGate& m_gate;
    zip_int64_t m_size = 0;
    int64_t m_mtime = 0;
    zip_int64_t m_position = 0;
    std::vector<uint8_t> m_readBuffer;
    zip_int64_t m_bufferStart = 0;

    TemporaryArchive m_temporary;
    std::optional<ArchiveWriter> m_writer; // writes to m_temporary; goes first
};

// Converts to SourceBase before the pointer becomes void*, because `callback` casts it back to
// exactly that type. If libzip makes no source, it will never send the free command, so the object
// is deleted here.
template <class Source> zip_source_t* make(Source* source, zip_error_t* error) {
    zip_source_t* made =
        zip_source_function_create(&SourceBase::callback, static_cast<SourceBase*>(source), error);
    if (made == nullptr)
        delete source;
    return made;
}

} // namespace

zip_source_t* archiveSource(const ArchiveFile& file, NativeFile old, Committed& committed,
                            CommitGate& gate, zip_error_t* error) {
    return make(new ArchiveSource(file, std::move(old), committed, gate), error);
}

} // namespace ziptool
