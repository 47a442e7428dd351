// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"
#include "ziptool/extract/archive_entry.h"
#include "ziptool/read/libzip_archive.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace ziptool {

// Takes each piece of an entry's data as it is decompressed; false stops the
// reading (the sink's own failure, which it reports itself).
using DataSink = std::function<bool(const uint8_t* data, size_t length)>;

// The data of an archive's entries, decompressed in pieces of a bounded size
// and checked as they come: never more than the entry's declared size reaches
// the sink, and the reading fails unless size and CRC match at the end. Any
// number of threads may read at once; entries of the rarer methods take turns
// at the one libzip archive.
class EntryData {
public:
    EntryData(const NativeFile& archive, uint64_t fileSize, std::string libzipPath)
        : m_archive(archive), m_fileSize(fileSize), m_libzipPath(std::move(libzipPath)) {}

    enum class Outcome { Complete, Refused, SinkFailed };
    struct Read {
        Outcome outcome = Outcome::Complete;
        std::string reason; // for Refused
    };
    // Whether this tool can read the entry's method at all; the reason when not.
    std::string unreadable(const ArchiveEntry& entry) const;
    Read read(const ArchiveEntry& entry, const DataSink& sink);

private:
    Read stored(const ArchiveEntry& entry, uint64_t at, const DataSink& sink);
    Read inflated(const ArchiveEntry& entry, uint64_t at, const DataSink& sink);
    Read inflatedWhole(const ArchiveEntry& entry, uint64_t at, const DataSink& sink);
    Read throughLibzip(const ArchiveEntry& entry, const DataSink& sink);
    std::string dataStart(const ArchiveEntry& entry, uint64_t& start);

    const NativeFile& m_archive;
    uint64_t m_fileSize;
    std::string m_libzipPath;
    std::mutex m_libzipTurn;
    LibzipArchive m_libzip;
    bool m_libzipTried = false;
};

} // namespace ziptool
