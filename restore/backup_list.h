// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "restore/backup_name.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One zip file of the folder where backups are looked for.
struct Backup {
    std::string path;               // its Windows path
    std::string fileName;           // as the folder lists it
    std::optional<BackupName> name; // none for an archive Corvane did not name
    uint64_t bytes = 0;
    std::string written; // when it was last written, local time; empty when unknown
    // Newer archives have higher numbers (BackupName::order); others have 0.
    int order = 0;
};

// The archives of one label, newest first; the archives named otherwise
// come last, under otherArchivesTitle, by name.
struct BackupGroup {
    std::string title;
    std::vector<Backup> backups;
};

inline constexpr std::string_view otherArchivesTitle = "Other archives";

// Every zip file in the folder (not below it), in the order the folder lists
// them; none when the folder cannot be listed.
std::vector<Backup> findArchives(platform::System& system, std::string_view folder);

// The archives grouped by label, the labels in alphabetical order regardless
// of letter case (two spellings of one label are one group, as Windows takes
// them for one name), then "Other archives".
std::vector<BackupGroup> groupBackups(std::vector<Backup> archives);

} // namespace corvane
