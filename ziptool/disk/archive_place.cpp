// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/archive_place.h"

#include "ziptool/disk/host_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ziptool {

namespace {

constexpr std::string_view temporaryMark = ".corvane-tmp-";

bool continuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The archive's name as the hidden names carry it. A name near the longest a
// folder takes is cut and given a hash of the whole, so that the hidden names,
// which are longer, still fit and still differ from archive to archive. The cut
// falls between characters: half a UTF-8 character is no name Windows can
// spell, and the leftovers a killed run leaves would not be found again.
std::string stemOf(const std::string& name) {
    constexpr size_t longest = 200;
    if (name.size() <= longest)
        return name;
    uint64_t hash = 14695981039346656037u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    size_t cut = longest - 17;
    while (cut > 0 && continuesCharacter(name[cut]))
        --cut;
    return name.substr(0, cut) + "~" + hex;
}

} // namespace

ArchivePlace::ArchivePlace(const std::string& target, std::string shownName)
    : m_target(followLinks(target)), m_shownName(std::move(shownName)),
      m_newFileAccess(newFileAccess()) {
    const HostPathParts parts = splitHostPath(m_target);
    m_folder = parts.folder;
    m_stem = stemOf(parts.name);
    m_lockFile = joinHostPath(m_folder, "." + m_stem + ".corvane-lock");
}

std::string ArchivePlace::temporaryPath(unsigned attempt) const {
    std::string suffix = std::to_string(processId());
    if (attempt > 0)
        suffix += std::to_string(attempt);
    return joinHostPath(m_folder, "." + m_stem + std::string(temporaryMark) + suffix);
}

bool ArchivePlace::temporaryName(const std::string& name) {
    const size_t mark = name.rfind(temporaryMark);
    if (name.empty() || name.front() != '.' || mark == std::string::npos || mark == 0)
        return false;
    const std::string_view digits = std::string_view(name).substr(mark + temporaryMark.size());
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace ziptool
