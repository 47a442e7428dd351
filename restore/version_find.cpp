// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/version_find.h"

#include "restore/archive_listing.h"
#include "restore/held_periods.h"

#include <algorithm>

namespace corvane {

namespace {

// What tells one version from another, as one text: the fields apart by a NUL,
// which no name holds.
std::string versionKey(const std::string& label, const ListedEntry& entry) {
    std::string key = label;
    key += '\0';
    key += entry.name;
    key += '\0';
    // Without the separators, size 12 with CRC 3 and size 1 with CRC 23 would both read "123".
    key += std::to_string(entry.size) + '\0' + std::to_string(entry.crc) + '\0' + entry.modified;
    return key;
}

} // namespace

std::string FoundVersion::heldIn() const {
    std::string text = heldPeriodsText(periods);
    for (const std::string& other : others)
        text += (text.empty() ? "" : ", ") + other;
    return text;
}

// A version seen again adds only its archive to the lists of holders. A named archive is recorded
// by its period, another by its file name.
void VersionFind::take(const Backup& archive, const ListedEntry& entry) {
    if (entry.kind == EntryKind::Folder)
        return;
    const std::string label = archive.name ? archive.name->label : std::string();
    // Offers the place a new version would take. For a known key try_emplace changes nothing, and
    // at->second is the place it already has. Places are stored rather than pointers, because
    // push_back may move the elements.
    const auto [at, added] = m_index.try_emplace(versionKey(label, entry), m_versions.size());
    // The archive's path is stored only when a version is first met, so it is the newest one only
    // if archives are read in findOrder's order.
    if (added)
        m_versions.push_back({entry, label, {}, {}, archive.path});
    FoundVersion& version = m_versions[at->second];
    if (archive.name)
        version.periods.push_back(*archive.name);
    else
        version.others.push_back(archive.fileName);
}

void VersionFind::read(platform::System& system, const Backup& archive,
                       const std::function<void()>& whileWaiting) {
    const platform::Status listed = listArchive(
        system, archive.path, m_text, [&](const ListedEntry& entry) { take(archive, entry); },
        whileWaiting);
    if (!listed)
        m_unreadable.push_back(archive.fileName + ": " + listed.error().text);
}

std::vector<Backup> findOrder(const std::vector<BackupGroup>& groups) {
    std::vector<Backup> named;
    std::vector<Backup> others;
    for (const BackupGroup& group : groups) {
        for (const Backup& backup : group.backups)
            (backup.name ? named : others).push_back(backup);
    }
    // Descending by order; being stable, the sort leaves backups of equal order as the groups
    // listed them.
    std::stable_sort(named.begin(), named.end(),
                     [](const Backup& a, const Backup& b) { return a.order > b.order; });
    named.insert(named.end(), others.begin(), others.end());
    return named;
}

} // namespace corvane
