// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/source_scan.h"

#include "ziptool/host_path.h"

namespace ziptool {

// Makes an entry's host path on demand from the scan's root, and stores new entries with their
// path text in the scan's own pool.
std::string Scan::hostPath(const SourceEntry& entry) const {
    std::string host = joinHostPath(root, entry.path);
    // The stored path ends in "/"; the host path does not.
    if (entry.folder)
        host.pop_back();
    return host;
}

void Scan::add(std::string_view path, uint32_t nameStart, bool folder, uint64_t size, int64_t mtime,
               bool viaLink) {
    entries.push_back({m_paths.keep(path), size, mtime, nameStart, folder, viaLink});
}

} // namespace ziptool
