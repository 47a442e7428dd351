// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/read/entry_check.h"

#include "ziptool/disk/native_file.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"
#include "ziptool/read/directory_reader.h"
#include "ziptool/read/libzip_archive.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace ziptool {

namespace {

// Entries up to this size are inflated whole by libdeflate, about three times
// as fast as zlib; larger ones stream through zlib in pieces, so that a thread
// holds at most twice this however large the entries are.
constexpr uint64_t wholeEntryLimit = 1u << 20;
constexpr uint64_t pieceSize = 256u << 10;
// What a thread takes from the shared reader at a time: records until their
// data come to this, so that few small entries cost few turns at the reader
// and large ones still spread over every thread.
constexpr uint64_t batchBytes = 4u << 20;
constexpr size_t batchRecords = 64;

// The directory, read by every thread in turn.
class SharedDirectory {
public:
    SharedDirectory(const NativeFile& file, DirectoryPlace place, uint64_t entries)
        : m_reader(file, place), m_entries(entries) {}

    // The next records, their names and extra fields dropped; none at the end.
    std::vector<DirectoryRecord> take() {
        const std::lock_guard lock(m_mutex);
        std::vector<DirectoryRecord> batch;
        uint64_t bytes = 0;
        while (batch.size() < batchRecords && bytes < batchBytes && m_taken < m_entries) {
            std::optional<DirectoryRecord> record = m_reader.next();
            if (!record)
                break;
            record->name = {};
            record->extra = {};
            bytes += record->compressedSize;
            batch.push_back(*record);
            ++m_taken;
        }
        return batch;
    }

    // How many of libzip's entries, from the first, the directory read vouches
    // for once every thread is done: all when it is the directory libzip
    // counted; those it gave when it ends early; none when it holds more
    // records than libzip counted, which makes it another directory, whose
    // records libzip's indices do not name.
    uint64_t vouchedFor() {
        if (m_taken < m_entries)
            return m_taken;
        return m_reader.next() ? 0 : m_entries;
    }

private:
    std::mutex m_mutex;
    DirectoryReader m_reader;
    uint64_t m_entries;
    uint64_t m_taken = 0;
};

// libzip, for the methods besides store and deflate that other tools write now
// and then: one archive for every thread, opened the first time one is met, so
// that such entries never cost a whole directory per thread.
class SharedLibzip {
public:
    explicit SharedLibzip(const std::string& path) : m_path(path) {}

    bool intact(zip_uint64_t index, std::vector<uint8_t>& buffer) {
        const std::lock_guard lock(m_mutex);
        if (!m_archive && !m_tried) {
            m_tried = true;
            m_archive.reset(zip_open(m_path.c_str(), ZIP_RDONLY, nullptr));
        }
        if (!m_archive)
            return false;
        zip_file_t* file = zip_fopen_index(m_archive.get(), index, 0);
        if (file == nullptr)
            return false;
        buffer.resize(pieceSize);
        zip_int64_t got = 0;
        // libzip checks the CRC itself when it reaches the entry's end.
        while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        }
        zip_fclose(file);
        return got == 0;
    }

private:
    const std::string& m_path;
    std::mutex m_mutex;
    LibzipArchive m_archive;
    bool m_tried = false;
};

// One thread's means of checking entries.
class Checker {
public:
    Checker(SharedLibzip& libzip, const NativeFile& file, uint64_t fileSize)
        : m_libzip(libzip), m_file(file), m_fileSize(fileSize) {}

    bool intact(const DirectoryRecord& entry) {
        if (!entry.usable)
            return false;
        if (entry.encrypted())
            return true; // its CRC is of data only the password holder can see
        const std::optional<uint64_t> data = dataStart(entry);
        if (!data)
            return false;
        if (entry.method == ZIP_CM_STORE)
            return entry.size == entry.compressedSize && storedIntact(entry, *data);
        if (entry.method == ZIP_CM_DEFLATE) {
            // No stream at all for no data, which some tools write and
            // libzip reads as an empty file.
            if (entry.compressedSize == 0)
                return entry.size == 0 && entry.crc == 0;
            const bool whole =
                entry.size <= wholeEntryLimit && entry.compressedSize <= wholeEntryLimit;
            return whole ? inflatedWholeIntact(entry, *data) : inflatedIntact(entry, *data);
        }
        return otherIntact(entry);
    }

private:
    // Where the entry's data start, after its local header; none when the
    // header is not there or the data would run past the file's end.
    std::optional<uint64_t> dataStart(const DirectoryRecord& entry) {
        uint8_t header[localHeaderSize];
        if (m_fileSize < localHeaderSize || entry.localHeader > m_fileSize - localHeaderSize ||
            readFullyAt(m_file, header, localHeaderSize, entry.localHeader) !=
                static_cast<int64_t>(localHeaderSize) ||
            read32(header) != localSignature)
            return std::nullopt;
        const uint64_t start =
            entry.localHeader + localHeaderSize + read16(header + 26) + read16(header + 28);
        if (start > m_fileSize || entry.compressedSize > m_fileSize - start)
            return std::nullopt;
        return start;
    }

    // The next piece of at most pieceSize of [at, end) in m_raw.
    bool readPiece(uint64_t& at, uint64_t end, size_t& length) {
        length = static_cast<size_t>(std::min(pieceSize, end - at));
        m_raw.resize(std::max<size_t>(length, 1));
        if (readFullyAt(m_file, m_raw.data(), length, at) != static_cast<int64_t>(length))
            return false;
        at += length;
        return true;
    }

    bool storedIntact(const DirectoryRecord& entry, uint64_t at) {
        const uint64_t end = at + entry.compressedSize;
        uint32_t crc = 0;
        while (at < end) {
            size_t length = 0;
            if (!readPiece(at, end, length))
                return false;
            crc = libdeflate_crc32(crc, m_raw.data(), length);
        }
        return crc == entry.crc;
    }

    bool inflatedWholeIntact(const DirectoryRecord& entry, uint64_t at) {
        if (!m_inflater)
            throw std::bad_alloc();
        const auto compressed = static_cast<size_t>(entry.compressedSize);
        m_raw.resize(std::max<size_t>(compressed, 1));
        m_plain.resize(std::max<size_t>(static_cast<size_t>(entry.size), 1));
        if (readFullyAt(m_file, m_raw.data(), compressed, at) != static_cast<int64_t>(compressed))
            return false;
        size_t produced = 0;
        return libdeflate_deflate_decompress(m_inflater.get(), m_raw.data(), compressed,
                                             m_plain.data(), static_cast<size_t>(entry.size),
                                             &produced) == LIBDEFLATE_SUCCESS &&
               produced == entry.size && libdeflate_crc32(0, m_plain.data(), produced) == entry.crc;
    }

    bool inflatedIntact(const DirectoryRecord& entry, uint64_t at) {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, &inflateEnd);
        const uint64_t end = at + entry.compressedSize;
        m_plain.resize(pieceSize);
        uint32_t crc = 0;
        uint64_t produced = 0;
        for (int status = Z_OK; status != Z_STREAM_END;) {
            if (stream.avail_in == 0) {
                size_t length = 0;
                if (at == end || !readPiece(at, end, length))
                    return false; // the data end before their stream does
                stream.next_in = m_raw.data();
                stream.avail_in = static_cast<uInt>(length);
            }
            stream.next_out = m_plain.data();
            stream.avail_out = static_cast<uInt>(pieceSize);
            status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (status != Z_OK && status != Z_STREAM_END)
                return false;
            const size_t got = pieceSize - stream.avail_out;
            crc = libdeflate_crc32(crc, m_plain.data(), got);
            produced += got;
            if (produced > entry.size)
                return false;
        }
        return produced == entry.size && crc == entry.crc;
    }

    bool otherIntact(const DirectoryRecord& entry) {
        if (!zip_compression_method_supported(entry.method, 0))
            return true; // no way to tell here; copied as it is
        return m_libzip.intact(entry.index, m_plain);
    }

    SharedLibzip& m_libzip;
    const NativeFile& m_file;
    uint64_t m_fileSize;
    std::vector<uint8_t> m_raw;
    std::vector<uint8_t> m_plain;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> m_inflater{
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor};
};

// Every entry from `first` up to `count`: what cannot be read is damaged.
void allDamaged(uint64_t first, uint64_t count, std::set<zip_uint64_t>& damaged) {
    for (uint64_t index = first; index < count; ++index)
        damaged.insert(index);
}

} // namespace

std::set<zip_uint64_t> damagedEntries(const std::string& path, uint64_t entries, unsigned workers) {
    std::set<zip_uint64_t> damaged;
    if (entries == 0)
        return damaged;
    const NativeFile file = openForReading(path);
    const std::optional<FileStatus> info = file.valid() ? statusOf(file) : std::nullopt;
    const std::optional<DirectoryPlace> place =
        info ? findDirectory(file, info->size) : std::nullopt;
    if (!place) {
        allDamaged(0, entries, damaged);
        return damaged;
    }
    SharedDirectory directory(file, *place, entries);
    SharedLibzip libzip(path);
    std::mutex mutex;
    const auto count = static_cast<unsigned>(std::clamp<uint64_t>(workers, 1, entries));
    runOnWorkers(count, [&](unsigned, unsigned) {
        Checker checker(libzip, file, info->size);
        for (std::vector<DirectoryRecord> batch = directory.take(); !batch.empty();
             batch = directory.take()) {
            for (const DirectoryRecord& entry : batch) {
                if (checker.intact(entry))
                    continue;
                const std::lock_guard lock(mutex);
                damaged.insert(entry.index);
            }
        }
    });
    allDamaged(directory.vouchedFor(), entries, damaged);
    return damaged;
}

EntryCheck::EntryCheck(std::string path, uint64_t entries, unsigned workers)
    : m_thread([this, path = std::move(path), entries, workers] {
          try {
              m_damaged = damagedEntries(path, entries, workers);
          } catch (...) {
              m_failure = std::current_exception();
          }
      }) {}

EntryCheck::~EntryCheck() {
    if (m_thread.joinable())
        m_thread.join();
}

const std::set<zip_uint64_t>& EntryCheck::damaged() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_damaged;
}

} // namespace ziptool
