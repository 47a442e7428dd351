// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/update/fresh_entry.h"

#include "ziptool/compress/compression_pipeline.h"
#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/update/progress_report.h"
#include "ziptool/write/zip_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace ziptool {

namespace {

// Ends the write: the file is named, and the archive is written again without it.
platform::Status fileFailed(const SourceEntry& entry, FreshWrite& write, std::string reason) {
    // The reason is copied here, since the next line moves it into the error.
    write.problems.files.push_back({entry.path, reason});
    return platform::Error{std::move(reason)};
}

// A fatal failure goes into problems.fatal and names no file, so the entry is not blamed for it;
// other failures are noted against the file.
platform::Status jobFailed(const SourceEntry& entry, FreshWrite& write, const Compressed& result) {
    if (!result.fatal)
        return fileFailed(entry, write, result.reason);
    write.problems.fatal = result.reason;
    return platform::Error{result.reason};
}

// Fills in what the scan knows. Callers add what depends on the packing: deflated, zip64, the CRC
// and the compressed size.
NewEntry entryOf(const SourceEntry& entry) {
    NewEntry made;
    made.name = entry.name();
    made.folder = entry.folder;
    made.size = entry.size;
    made.mtime = entry.mtime;
    return made;
}

platform::Status writeFolder(const SourceEntry& entry, FreshWrite& write) {
    NewEntry folder = entryOf(entry);
    if (platform::Status begun = write.zip.begin(folder); !begun)
        return begun;
    // The flag is false where the entry stays as begin saw it; writeChunked and writeStored pass
    // true, as their CRC is filled in after begin.
    return write.zip.end(folder, false);
}

// A file read and compressed whole ahead of the write; one that did not shrink
// goes in as it is.
platform::Status writeWhole(const FreshFile& file, uint64_t firstJob, FreshWrite& write) {
    const SourceEntry& entry = file.entry;
    // A whole file is a single job, so firstJob is the only one taken.
    const Compressed result = write.pipeline.take(firstJob);
    if (!result.ok)
        return jobFailed(entry, write, result);
    NewEntry whole = entryOf(entry);
    whole.deflated = !result.stored;
    whole.crc = result.crc;
    whole.compressedSize = result.data.size();
    if (platform::Status begun = write.zip.begin(whole); !begun)
        return begun;
    if (platform::Status written = write.zip.write(result.data.data(), result.data.size());
        !written)
        return written;
    return write.zip.end(whole, false);
}

// A large file's chunks in order, one deflate stream; its CRC and compressed
// size are known once the last is in.
platform::Status writeChunked(const FreshFile& file, uint64_t firstJob, FreshWrite& write) {
    const SourceEntry& entry = file.entry;
    NewEntry chunked = entryOf(entry);
    chunked.deflated = true;
    // Decided from the uncompressed size, as the compressed size is still unknown when begin needs
    // the answer.
    chunked.zip64 = needsZip64(entry.size);
    if (platform::Status begun = write.zip.begin(chunked); !begun)
        return begun;
    // The count must match the pipeline's own cut, hence its chunkSize; ChunkedApart files are
    // counted as Chunked too.
    const uint64_t jobs = jobCount(entry, Packing::Chunked, write.chunkSize);
    for (uint64_t job = 0; job < jobs; ++job) {
        // Taken in job order because the chunks form one stream: with firstJob 7 and three jobs,
        // 7, 8 and 9.
        const Compressed chunk = write.pipeline.take(firstJob + job);
        if (!chunk.ok)
            return jobFailed(entry, write, chunk);
        // The CRC covers uncompressed bytes, so combining needs the chunk's input length, not the
        // length of its compressed data.
        chunked.crc = static_cast<uint32_t>(
            crc32_combine(chunked.crc, chunk.crc, static_cast<z_off_t>(chunk.inputSize)));
        chunked.compressedSize += chunk.data.size();
        if (platform::Status written = write.zip.write(chunk.data.data(), chunk.data.size());
            !written)
            return written;
    }
    return write.zip.end(chunked, true);
}

// A large file none of whose samples shrink, copied in as it is read; its CRC
// is known at its end.
platform::Status writeStored(const FreshFile& file, FreshWrite& write) {
    const SourceEntry& entry = file.entry;
    // A link is followed only if the scan reached the entry through one.
    const NativeFile source =
        openForReading(write.scan.hostPath(entry), entry.viaLink ? Links::Follow : Links::Refuse);
    if (!source.valid())
        return fileFailed(entry, write, systemReason(lastSystemError()));
    // Checked on the open file and before begin, so a file that already differs puts nothing into
    // the archive.
    if (!unchanged(source, entry))
        return fileFailed(entry, write, "changed before it was read");
    NewEntry stored = entryOf(entry);
    // Stored data are as long as the file, so the loop below must deliver exactly entry.size
    // bytes.
    stored.compressedSize = entry.size;
    stored.zip64 = needsZip64(entry.size);
    if (platform::Status begun = write.zip.begin(stored); !begun)
        return begun;
    // 1 MiB, in the buffer the entries of this write share, so later stored files reuse it.
    write.buffer.resize(1u << 20);
    uint64_t read = 0;
    for (;;) {
        const int64_t got = readFully(source, write.buffer.data(), write.buffer.size());
        if (got < 0)
            return fileFailed(entry, write, systemReason(lastSystemError()));
        read += static_cast<uint64_t>(got);
        // Tested before the piece is written, so a growing file never puts in more than entry.size
        // bytes. A file of 1500000 bytes read in full pieces gives 1048576, then 451424, then 0,
        // which ends the loop.
        if (read > entry.size)
            return fileFailed(entry, write, "changed while it was read");
        if (got == 0)
            break;
        stored.crc = static_cast<uint32_t>(
            libdeflate_crc32(stored.crc, write.buffer.data(), static_cast<size_t>(got)));
        if (platform::Status written = write.zip.write(write.buffer.data(), got); !written)
            return written;
    }
    // A short total means the file shrank; the second look at the file is there because the count
    // alone would miss a rewrite of the same length.
    if (read != entry.size || !unchanged(source, entry))
        return fileFailed(entry, write, "changed while it was read");
    return write.zip.end(stored, true);
}

} // namespace

platform::Status writeFresh(const FreshFile& file, uint64_t firstJob, FreshWrite& write) {
    const SourceEntry& entry = file.entry;
    // Folders have no pipeline job and return before the progress report.
    if (entry.folder)
        return writeFolder(entry, write);
    platform::Status written = platform::success();
    switch (file.packing) {
    case Packing::Whole:
        written = writeWhole(file, firstJob, write);
        break;
    case Packing::Chunked:
    case Packing::ChunkedApart:
        written = writeChunked(file, firstJob, write);
        break;
    case Packing::Store:
        written = writeStored(file, write);
        break;
    }
    // Reported only once the entry has ended without failure, and with the file's uncompressed
    // size.
    if (written)
        write.progress.stored(entry.name(), entry.size);
    return written;
}

} // namespace ziptool
