// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/spool.h"
#include "ziptool/scan/source_entry.h"
#include "ziptool/scan/source_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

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
