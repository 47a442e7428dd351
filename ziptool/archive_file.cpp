// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_file.h"

#include "ziptool/host_path.h"

#include <cstdio>

namespace ziptool {

namespace {

// The archive's name as the hidden names carry it. A name near the longest a
// folder takes is cut and given a hash of the whole, so that the hidden names,
// which are longer, still fit and still differ from archive to archive.
std::string stemOf(const std::string& name) {
    constexpr size_t longest = 200;
    if (name.size() <= longest)
        return name;
    uint64_t hash = 14695981039346656037u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, longest - 17) + "~" + hex;
}

} // namespace

ArchiveFile::ArchiveFile(const std::string& target, std::string shownName)
    : m_target(followLinks(target)), m_shownName(std::move(shownName)),
      m_newFileMode(newFileMode()) {
    const HostPathParts parts = splitHostPath(m_target);
    m_folder = parts.folder;
    const std::string stem = stemOf(parts.name);
    m_leftoverPrefix = "." + stem + ".corvane-tmp-";
    m_temporary = joinHostPath(m_folder, m_leftoverPrefix + std::to_string(processId()));
    m_lockFile = joinHostPath(m_folder, "." + stem + ".corvane-lock");
}

} // namespace ziptool
