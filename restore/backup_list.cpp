// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/backup_list.h"

#include "platform/case_fold.h"
#include "platform/local_time.h"

#include <algorithm>
#include <map>

namespace corvane {

namespace {

// Collects the zip files of a folder and arranges them in titled groups. findArchives makes one
// Backup for each file, with the label and period its name gives and a number for its age.
// groupBackups then works from those fields alone, without going back to the disk: the label picks
// the group and the number sets the order inside it.
bool isFolder(const platform::WIN32_FIND_DATA& entry) {
    return (entry.dwFileAttributes & platform::FileAttribute::Directory) != 0;
}

uint64_t sizeOf(const platform::WIN32_FIND_DATA& entry) {
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
}

bool newerFirst(const Backup& a, const Backup& b) {
    return a.order > b.order;
}

bool byFileName(const Backup& a, const Backup& b) {
    return platform::foldCase(a.fileName) < platform::foldCase(b.fileName);
}

} // namespace

std::vector<Backup> findArchives(platform::System& system, std::string_view folder) {
    // The pattern and the paths below are made by plain appending, so base has to end in a
    // separator.
    const std::string base = platform::FileSystem::BuildPath(folder, "");
    platform::WIN32_FIND_DATA entry;
    const platform::FileFind& find = system.find();
    platform::FindHandle search = find.FindFirst(base + "*.zip", entry);
    std::vector<Backup> archives;
    if (!search.valid())
        return archives;
    do {
        // This is a view into entry, which the next FindNext fills anew, so what is kept must be
        // copied. A continue below still goes through the loop's condition and so moves on to the
        // next file.
        const std::string_view fileName = entry.cFileName.data();
        // A Linux name with a backslash has no Windows path of its own: through
        // one it would name another file, in a folder below.
        if (isFolder(entry) || fileName.find('\\') != std::string_view::npos)
            continue;
        Backup backup;
        backup.fileName = fileName;
        backup.path = base + backup.fileName;
        backup.name = readBackupName(backup.fileName);
        backup.order = backup.name ? backup.name->order() : 0;
        backup.bytes = sizeOf(entry);
        if (const std::optional<int64_t> written = system.files().LastWritten(backup.path))
            backup.written = platform::localDateTime(*written);
        archives.push_back(std::move(backup));
    } while (find.FindNext(search, entry));
    find.FindClose(search);
    return archives;
}

std::vector<BackupGroup> groupBackups(std::vector<Backup> archives) {
    std::map<std::u32string, BackupGroup> labelled;
    BackupGroup others{std::string(otherArchivesTitle), {}};
    for (Backup& backup : archives) {
        if (!backup.name) {
            others.backups.push_back(std::move(backup));
            continue;
        }
        // The folded label is the key, so "Bob" and "BOB" share a group, and the map's order
        // becomes the order of the groups. The title is the spelling met first.
        BackupGroup& group = labelled[platform::foldCase(backup.name->label)];
        if (group.title.empty())
            group.title = backup.name->label;
        group.backups.push_back(std::move(backup));
    }
    std::vector<BackupGroup> groups;
    for (auto& [key, group] : labelled) {
        // Archives with equal numbers, such as "Bob-202612.zip" and "BOB-202612.zip", keep the
        // order they came in.
        std::stable_sort(group.backups.begin(), group.backups.end(), newerFirst);
        groups.push_back(std::move(group));
    }
    if (!others.backups.empty()) {
        std::sort(others.backups.begin(), others.backups.end(), byFileName);
        groups.push_back(std::move(others));
    }
    return groups;
}

} // namespace corvane
