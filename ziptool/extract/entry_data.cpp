// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/entry_data.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"
#include "ziptool/read/local_header.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace ziptool {

namespace {

// Reads one entry's data from the archive and hands them to a sink, with size and CRC checked.
// read() turns away encrypted entries and methods it cannot handle, has dataStart() hold the local
// header against the directory's record and find where the data begin, and then picks a path by
// method. The streaming paths send their pieces through passOn(), which keeps the running length
// and CRC, and success on every path needs checkedEnd() to agree. A streamed entry can be refused
// after the sink has taken some of it, so what the sink holds counts only once the outcome is
// Complete.
constexpr size_t pieceSize = 256u << 10;
// Entries up to this size are inflated whole by libdeflate, some three times
// as fast as zlib; larger ones stream through zlib in pieces, so that memory
// stays bounded however large an entry says it is.
constexpr uint64_t wholeEntryLimit = 1u << 20;
// Asked about by unreadable() ahead of libzip, so that the refusal names Deflate64 whatever libzip
// answers for 9.
constexpr uint16_t deflate64Method = 9;

EntryData::Read refused(std::string reason) {
    return {EntryData::Outcome::Refused, std::move(reason)};
}

// The same words for a size or CRC that the data do not match, whatever the method.
EntryData::Read checkedEnd(const ArchiveEntry& entry, uint64_t produced, uint32_t crc) {
    // Size goes first: data cut short would fail the CRC as well, and the byte counts tell more.
    if (produced != entry.size)
        return refused("its data hold " + std::to_string(produced) + " bytes, not the " +
                       std::to_string(entry.size) + " its record says");
    if (crc != entry.crc)
        return refused("its data do not match their CRC");
    return {};
}

// Passes a piece on, bounded by what the entry may still produce.
bool passOn(const ArchiveEntry& entry, uint64_t& produced, uint32_t& crc, const uint8_t* data,
            size_t length, const DataSink& sink, bool& tooLong) {
    // Written as a subtraction because produced never passes entry.size, so it cannot wrap. With a
    // size of 100 and 90 produced, a piece of 20 is over the 10 left and is stopped before the
    // sink sees any of it.
    if (length > entry.size - produced) {
        tooLong = true;
        return false;
    }
    crc = libdeflate_crc32(crc, data, length);
    produced += length;
    // An empty piece counts as a success without a call to the sink: inflate() may take input and
    // give no output yet.
    return length == 0 || sink(data, length);
}

EntryData::Read tooLongRead(const ArchiveEntry& entry) {
    return refused("its data hold more than the " + std::to_string(entry.size) +
                   " bytes its record says");
}

} // namespace

std::string EntryData::unreadable(const ArchiveEntry& entry) const {
    if (entry.encrypted())
        return "is encrypted, which Corvane cannot read";
    if (entry.method == deflate64Method)
        return "uses a method Corvane cannot read (Deflate64)";
    // Stored and deflated entries are read without libzip, so libzip is asked only about the rest;
    // the 0 asks for decompression, not compression.
    if (entry.method != ZIP_CM_STORE && entry.method != ZIP_CM_DEFLATE &&
        !zip_compression_method_supported(entry.method, 0))
        return "uses a method Corvane cannot read (" + std::to_string(entry.method) + ")";
    return {};
}

std::string EntryData::dataStart(const ArchiveEntry& entry, uint64_t& start) {
    // The first test keeps the subtraction in the second from wrapping, and the second leaves room
    // for the fixed part of the header.
    if (m_fileSize < localHeaderSize || entry.localHeader > m_fileSize - localHeaderSize)
        return "its local header is missing";
    // One read for the header, its name (as long as the record's, most likely)
    // and an extra field of the usual length; a second only for a longer one.
    constexpr uint64_t usualExtra = 64;
    // Cut at the file's end, so that a small last entry does not fail for asking too much; the
    // check above still guarantees the fixed fields read below.
    std::vector<uint8_t> header(static_cast<size_t>(std::min<uint64_t>(
        localHeaderSize + entry.name.size() + usualExtra, m_fileSize - entry.localHeader)));
    if (readFullyAt(m_archive, header.data(), header.size(), entry.localHeader) !=
            static_cast<int64_t>(header.size()) ||
        read32(header.data()) != localSignature)
        return "its local header is missing";
    // Both lengths come from the local header, not the record, since its extra field may differ in
    // length and the data start after it. A header at 1000 with 30 fixed bytes, a name of 8 and an
    // extra field of 20 puts the data at 1058.
    const uint16_t nameLength = read16(header.data() + 26);
    const uint16_t extraLength = read16(header.data() + 28);
    start = entry.localHeader + localHeaderSize + nameLength + extraLength;
    if (start > m_fileSize || entry.compressedSize > m_fileSize - start)
        return "its data run past the archive's end";
    const size_t whole = localHeaderSize + nameLength + extraLength;
    if (whole > header.size()) {
        header.resize(whole);
        if (readFullyAt(m_archive, header.data(), whole, entry.localHeader) !=
            static_cast<int64_t>(whole))
            return "its local header cannot be read whole";
    }
    // Taken only now, because the resize above may move the buffer.
    const uint8_t* variable = header.data() + localHeaderSize;
    return localHeaderDisagreement(
        header.data(), {reinterpret_cast<const char*>(variable), nameLength},
        {variable + nameLength, extraLength},
        {entry.name, entry.size, entry.compressedSize, entry.crc, entry.method});
}

EntryData::Read EntryData::read(const ArchiveEntry& entry, const DataSink& sink) {
    if (std::string reason = unreadable(entry); !reason.empty())
        return refused(reason);
    uint64_t start = 0;
    if (std::string reason = dataStart(entry, start); !reason.empty())
        return refused(reason);
    if (entry.method == ZIP_CM_STORE)
        return stored(entry, start, sink);
    if (entry.method == ZIP_CM_DEFLATE)
        return inflated(entry, start, sink);
    // libzip finds the data by the entry's index, so start goes unused here; dataStart() still had
    // to pass.
    return throughLibzip(entry, sink);
}

EntryData::Read EntryData::stored(const ArchiveEntry& entry, uint64_t at, const DataSink& sink) {
    // Equal sizes also mean that the range dataStart() checked by compressedSize covers the
    // entry.size bytes read below.
    if (entry.compressedSize != entry.size)
        return refused("it is stored, yet its sizes differ");
    std::vector<uint8_t> piece(pieceSize);
    uint64_t produced = 0;
    uint32_t crc = 0;
    bool tooLong = false;
    // 600 KiB go as pieces of 256, 256 and 88 KiB. An empty entry skips the loop and passes only
    // if its record's CRC is 0.
    for (uint64_t left = entry.size; left > 0;) {
        const auto length = static_cast<size_t>(std::min<uint64_t>(left, pieceSize));
        if (readFullyAt(m_archive, piece.data(), length, at) != static_cast<int64_t>(length))
            return refused("its data cannot be read");
        // The pieces add up to entry.size exactly, so a false here is the sink's and tooLong need
        // not be asked.
        if (!passOn(entry, produced, crc, piece.data(), length, sink, tooLong))
            return {Outcome::SinkFailed, {}};
        at += length;
        left -= length;
    }
    return checkedEnd(entry, produced, crc);
}

EntryData::Read EntryData::inflated(const ArchiveEntry& entry, uint64_t at, const DataSink& sink) {
    // No stream at all for no data, which some tools write for empty files.
    if (entry.compressedSize == 0)
        return checkedEnd(entry, 0, 0);
    // Both sizes count, since inflatedWhole() allocates a buffer for each: a small declared size
    // may come with a huge compressed one.
    if (entry.size <= wholeEntryLimit && entry.compressedSize <= wholeEntryLimit)
        return inflatedWhole(entry, at, sink);
    z_stream stream{};
    // Negative window bits mean a raw deflate stream, as zip entries hold, without zlib's header
    // and checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    // Made once the stream is set up, so that every return below, and an exception from the sink,
    // frees zlib's state.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, &inflateEnd);
    std::vector<uint8_t> raw(pieceSize);
    std::vector<uint8_t> plain(pieceSize);
    const uint64_t end = at + entry.compressedSize;
    uint64_t produced = 0;
    uint32_t crc = 0;
    bool tooLong = false;
    for (int status = Z_OK; status != Z_STREAM_END;) {
        // Refilled only when used up: next_in points into raw, and reading over it sooner would
        // lose input not yet inflated.
        if (stream.avail_in == 0) {
            if (at == end)
                return refused("its data end before their deflate stream does");
            const auto length = static_cast<size_t>(std::min<uint64_t>(end - at, pieceSize));
            if (readFullyAt(m_archive, raw.data(), length, at) != static_cast<int64_t>(length))
                return refused("its data cannot be read");
            at += length;
            stream.next_in = raw.data();
            stream.avail_in = static_cast<uInt>(length);
        }
        // The whole buffer is free again each round, because passOn() has already handed on what
        // it held.
        stream.next_out = plain.data();
        stream.avail_out = static_cast<uInt>(plain.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // Lack of memory is no fault of the entry, so it is thrown rather than reported as a
        // damaged stream.
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (status != Z_OK && status != Z_STREAM_END)
            return refused("its deflate stream is damaged");
        const size_t got = plain.size() - stream.avail_out;
        if (!passOn(entry, produced, crc, plain.data(), got, sink, tooLong))
            return tooLong ? tooLongRead(entry) : Read{Outcome::SinkFailed, {}};
    }
    return checkedEnd(entry, produced, crc);
}

// Inflates and checks the entry before the sink gets any of it, so unlike the streaming paths it
// passes on nothing from an entry it refuses. Memory depends on inflated() having held both sizes
// to wholeEntryLimit.
EntryData::Read EntryData::inflatedWhole(const ArchiveEntry& entry, uint64_t at,
                                         const DataSink& sink) {
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!inflater)
        throw std::bad_alloc();
    const auto compressed = static_cast<size_t>(entry.compressedSize);
    std::vector<uint8_t> raw(std::max<size_t>(compressed, 1));
    // At least one byte, so that data() points at something for an empty entry; the decompressor
    // is still told the true size, 0.
    std::vector<uint8_t> plain(std::max<size_t>(static_cast<size_t>(entry.size), 1));
    if (readFullyAt(m_archive, raw.data(), compressed, at) != static_cast<int64_t>(compressed))
        return refused("its data cannot be read");
    size_t produced = 0;
    // With somewhere to store the length, libdeflate accepts output shorter than the buffer, which
    // leaves checkedEnd() to refuse it with both byte counts.
    const libdeflate_result result =
        libdeflate_deflate_decompress(inflater.get(), raw.data(), compressed, plain.data(),
                                      static_cast<size_t>(entry.size), &produced);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
        return tooLongRead(entry);
    if (result != LIBDEFLATE_SUCCESS)
        return refused("its deflate stream is damaged");
    const uint32_t crc = libdeflate_crc32(0, plain.data(), produced);
    if (Read checked = checkedEnd(entry, produced, crc); checked.outcome != Outcome::Complete)
        return checked;
    if (produced > 0 && !sink(plain.data(), produced))
        return {Outcome::SinkFailed, {}};
    return {};
}

// The rarer methods (bzip2, LZMA, XZ, Zstandard), through one libzip archive
// opened the first time one is met.
EntryData::Read EntryData::throughLibzip(const ArchiveEntry& entry, const DataSink& sink) {
    // Held for the whole read, calls to the sink included, so a sink must not itself read another
    // entry that goes through libzip.
    const std::lock_guard turn(m_libzipTurn);
    // The flag makes a failed open final: later entries are refused at once instead of each trying
    // again.
    if (!m_libzip && !m_libzipTried) {
        m_libzipTried = true;
        m_libzip.reset(zip_open(m_libzipPath.c_str(), ZIP_RDONLY, nullptr));
    }
    if (!m_libzip)
        return refused("libzip cannot open the archive");
    // Declared after the lock, so the file is closed before the next thread gets its turn.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(m_libzip.get(), entry.index, 0), &zip_fclose);
    if (!file)
        return refused("libzip cannot read it");
    std::vector<uint8_t> plain(pieceSize);
    uint64_t produced = 0;
    uint32_t crc = 0;
    bool tooLong = false;
    zip_int64_t got = 0;
    while ((got = zip_fread(file.get(), plain.data(), plain.size())) > 0) {
        if (!passOn(entry, produced, crc, plain.data(), static_cast<size_t>(got), sink, tooLong))
            return tooLong ? tooLongRead(entry) : Read{Outcome::SinkFailed, {}};
    }
    if (got < 0)
        return refused("its data are damaged");
    return checkedEnd(entry, produced, crc);
}

} // namespace ziptool
