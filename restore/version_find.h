// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "restore/backup_list.h"
#include "restore/listed_entry.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {

// One version of a file: its path in the archives, its size, time and CRC the
// same in every archive that holds it.
struct FoundVersion {
    ListedEntry entry;
    // The label of the archives it was found in: one label's Documents.txt is
    // another file than another label's.
    std::string label;
    std::vector<BackupName> periods; // of the named archives that hold it
    std::vector<std::string> others; // the other archives that hold it, by file name
    std::string newestArchive;       // the Windows path of the latest one read

    // "2026-10 to 2026-12", then the other archives' names.
    std::string heldIn() const;
};

// The versions of every file whose path holds the text, letter case aside,
// found archive after archive, each version once: what a Find shows.
class VersionFind {
public:
    explicit VersionFind(std::string text) : m_text(std::move(text)) {}

    // Reads one more archive through the tool; an archive it cannot read is
    // named in unreadable() with the tool's reason, and the rest goes on.
    void read(platform::System& system, const Backup& archive,
              const std::function<void()>& whileWaiting = {});

    // Every version found so far, in the order they were first found.
    const std::vector<FoundVersion>& versions() const { return m_versions; }
    const std::vector<std::string>& unreadable() const { return m_unreadable; }

private:
    void take(const Backup& archive, const ListedEntry& entry);

    std::string m_text;
    std::vector<FoundVersion> m_versions;
    std::unordered_map<std::string, size_t> m_index; // of m_versions, by what tells them apart
    std::vector<std::string> m_unreadable;
};

// The archives in the order a Find reads them: the newest months first, so
// that the latest versions come first; the other archives last.
std::vector<Backup> findOrder(const std::vector<BackupGroup>& groups);

} // namespace corvane
