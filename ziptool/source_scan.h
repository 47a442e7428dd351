// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ziptool {

// A file or an empty folder to put into the archive.
struct SourceEntry {
    std::string hostPath;
    std::string name; // in the archive: forward slashes, a folder's ending in "/"
    bool folder = false;
    uint64_t size = 0;
    int64_t mtime = 0; // seconds since 1970
};

// A file or folder left out, and why.
struct Skipped {
    std::string hostPath;
    std::string reason;
};

struct Scan {
    std::vector<SourceEntry> entries; // sorted by name
    std::vector<Skipped> skipped;     // folders and files that could not be read
};

// Collects what `pattern` matches in hostFolder (and, with recurse, in every
// folder below it; links back up the tree are not followed). With paths, names
// carry their path below hostFolder and folders that hold nothing are kept as
// folder entries; without, names are bare file names.
Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse,
                bool paths);

} // namespace ziptool
