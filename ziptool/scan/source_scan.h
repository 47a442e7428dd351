// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/spool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// A file or an empty folder to put into the archive, as a list hands it out:
// its one string, its path below the source folder, lasts until the list's
// reader hands out the next. The archive's name is that path or its end, and
// the host path is made when the file is opened.
struct SourceEntry {
    const char* path = ""; // '/'-separated; a folder's ends in "/"
    uint64_t size = 0;
    int64_t mtime = 0;      // seconds since 1970
    uint32_t nameStart = 0; // where the archive's name starts in path
    bool folder = false;
    bool viaLink = false; // a link led to it: opening it follows one

    // In the archive: forward slashes, a folder's ending in "/".
    const char* name() const { return path + nameStart; }
};

// Why a file the listing shows is left out unopened: its data is with a cloud
// client, not on this computer (platform::isOnlineOnly).
inline constexpr std::string_view onlineOnlyReason = "online-only, not on this computer";

// A file or folder left out, and why.
struct Skipped {
    std::string hostPath;
    std::string reason;
};

// The entries of a scan in the order it found them, kept in a spool: however
// many files a source holds, the list takes the same memory.
class SourceList {
public:
    explicit SourceList(Spool::MakeFile makeFile = {}, std::string failure = {});

    // A failure to keep it is kept, and ends the list.
    void add(std::string_view path, uint32_t nameStart, bool folder, uint64_t size, int64_t mtime,
             bool viaLink = false);
    // All are in: readers may start. A failure to keep the list comes back here.
    platform::Status close();
    uint64_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    class Reader {
    public:
        explicit Reader(const SourceList& list) : m_spool(*list.m_spool) {}
        // The next entry, its path valid until the next call; none at the end
        // or on a failure to read the list (error() tells).
        std::optional<SourceEntry> next();
        const std::optional<platform::Error>& error() const { return m_spool.error(); }

    private:
        Spool::Reader m_spool;
    };

private:
    std::unique_ptr<Spool> m_spool;
    uint64_t m_count = 0;
    std::optional<platform::Error> m_failure;
};

// The form an entry takes in a list's spool, for the lists that keep more of each.
void appendEntryRecord(std::vector<uint8_t>& record, std::string_view path, uint32_t nameStart,
                       bool folder, uint64_t size, int64_t mtime, bool viaLink);
// The next entry a spool holds, its path valid until the reader's next call.
std::optional<SourceEntry> readEntryRecord(Spool::Reader& reader);

// What a scan found. It moves, and is not copied.
struct Scan {
    Scan() = default;
    Scan(Scan&&) = default;
    Scan& operator=(Scan&&) = default;
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;
    ~Scan() = default;

    std::string root;                       // the source folder's host path
    SourceList entries;                     // folder by folder, each in name order
    std::vector<Skipped> skipped;           // folders and files that could not be read
    std::optional<platform::Error> failure; // the list could not be kept

    std::string hostPath(const SourceEntry& entry) const { return hostPathOf(entry.path); }
    // Of a path below the source folder, a folder's ending in "/".
    std::string hostPathOf(std::string_view path) const;
};

// Collects what `pattern` matches in hostFolder (and, with recurse, in every
// folder below it). Each folder is entered once however many links lead to it,
// and none on a kernel file system: such a folder is kept as an empty one. A
// folder inside the source is taken under its own path, whatever order names
// sort in; a link to it is kept as an empty folder. With paths, names carry
// their path below hostFolder and folders that hold nothing are kept as folder
// entries; without, names are bare file names. ownFiles (host paths) are the
// tool's own, the archive being written among them: an archive kept inside the
// folder it backs up must not take itself in, by any name that leads to it.
// The list is kept through files makeFile makes once it outgrows memory, and
// a failure to keep it is worded with `failure`.
Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse, bool paths,
                const std::vector<std::string>& ownFiles, Spool::MakeFile makeFile = {},
                std::string failure = {});

} // namespace ziptool
