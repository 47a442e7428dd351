// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/path_pool.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// A file or an empty folder to put into the archive. Its one string is its path
// below the source folder, kept by the scan; the archive's name is that path or
// its end, and the host path is made when the file is opened, so that a scan of
// hundreds of thousands of files stays small.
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

// What a scan found. Its entries' paths are its own: it moves, and is not copied.
struct Scan {
    Scan() = default;
    Scan(Scan&&) = default;
    Scan& operator=(Scan&&) = default;
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;
    ~Scan() = default;

    std::string root;                 // the source folder's host path
    std::vector<SourceEntry> entries; // folder by folder, each in name order
    std::vector<Skipped> skipped;     // folders and files that could not be read

    std::string hostPath(const SourceEntry& entry) const;
    // Adds an entry whose path the scan keeps.
    void add(std::string_view path, uint32_t nameStart, bool folder, uint64_t size, int64_t mtime,
             bool viaLink = false);
    // The scan is complete: its list takes no more room than its entries.
    void settle() { entries.shrink_to_fit(); }

private:
    PathPool m_paths;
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
Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse, bool paths,
                const std::vector<std::string>& ownFiles);

} // namespace ziptool
