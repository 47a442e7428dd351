// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/folder_walk.h"

#include "app/trim_null.h"
#include "metrics/path_names.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace corvane {

namespace {

using platform::FindDetail;
using platform::FindHandle;
using platform::WIN32_FIND_DATA;
using platform::FileAttribute::Directory;

// The folders on the path being walked. Without a path limit on the host, two
// links back up the tree would make the number of paths grow without end.
using Ancestors = std::vector<platform::FileIdentity>;

// Walks a folder tree in two independent ways: one adds up files and their sizes in the metrics
// record, the other returns a number of folders. Both recurse depth first and share this check,
// which compares the opened folder's identity with those on the current path. A folder already
// there ends that branch; a new one is pushed, and the caller must pop it once its entries are
// done. Each walk starts with an empty list of its own.
bool closesACycle(const FindHandle& search, Ancestors& ancestors) {
    const platform::FileIdentity folder = search.folderIdentity();
    if (std::find(ancestors.begin(), ancestors.end(), folder) != ancestors.end())
        return true;
    ancestors.push_back(folder);
    return false;
}

using Trimmer = std::string (*)(std::string_view);

// Adds to whatever the record already holds, so a caller that wants the figures of one folder
// starts with zeros.
void countFiles(const platform::FileFind& find, const std::string& folder, FolderMetrics& metrics,
                Trimmer trim, Ancestors& ancestors) {
    WIN32_FIND_DATA entry;
    // The pattern is joined straight on, so folder must end in a backslash: "C:\Data\" searches
    // "C:\Data\*.*", while "C:\Data" would search its parent for names beginning with Data.
    FindHandle search = find.FindFirstFile(folder + "*.*", entry, FindDetail::Standard);
    // The handle is tested first, so that an identity is asked only of an open search. Neither
    // reason for returning has pushed anything, so nothing is popped here.
    if (!search.valid() || closesACycle(search, ancestors))
        return;
    do {
        // This also drops "." and "..". The continue goes to the loop's condition, so the next
        // entry is still fetched.
        if (entry.cFileName[0] == '.')
            continue;
        if ((entry.dwFileAttributes & Directory) == 0) {
            // The count stops at 2147483647 instead of overflowing; the size goes on growing.
            if (metrics.FileCount < std::numeric_limits<int32_t>::max())
                ++metrics.FileCount;
            // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301 bytes.
            metrics.TotalSize += static_cast<double>(entry.nFileSizeHigh) * 4294967296.0 +
                                 static_cast<double>(entry.nFileSizeLow);
        } else if (metrics.Recurse) {
            const std::string name =
                trim(std::string_view(entry.cFileName.data(), entry.cFileName.size()));
            countFiles(find, folder + name + "\\", metrics, trim, ancestors);
        }
    } while (find.FindNextFile(search, entry));
    // Only the current path stays listed, so a folder reached through two sibling links is counted
    // both times.
    ancestors.pop_back();
}

void countFilesFrom(const platform::FileFind& find, std::string_view folder, FolderMetrics& metrics,
                    Trimmer trim) {
    Ancestors ancestors;
    countFiles(find, std::string(folder), metrics, trim, ancestors);
}

// The pattern applies at every level, so a folder that does not match it is neither counted nor
// entered.
int32_t countFolders(const platform::FileFind& find, const std::string& basePath,
                     const FolderMetrics& metrics, Ancestors& ancestors) {
    WIN32_FIND_DATA entry;
    FindHandle search =
        find.FindFirstFile(basePath + metrics.Pattern, entry, FindDetail::NamesAndTypes);
    if (!search.valid() || closesACycle(search, ancestors))
        return 0;
    int32_t count = 0;
    do {
        if ((entry.dwFileAttributes & Directory) == 0)
            continue;
        const std::string name =
            TrimNull(std::string_view(entry.cFileName.data(), entry.cFileName.size()));
        if (name == "." || name == "..")
            continue;
        ++count;
        // With folders a and b in the root and c in a, the recursive count is 1 + 1 for a and c,
        // plus 1 for b, so 3; without Recurse it is 2.
        if (metrics.Recurse)
            count += countFolders(find, basePath + name + "\\", metrics, ancestors);
    } while (find.FindNextFile(search, entry));
    ancestors.pop_back();
    return count;
}

} // namespace

void CountFilesDestination(const platform::FileFind& find, std::string_view folder,
                           FolderMetrics& metrics) {
    countFilesFrom(find, folder, metrics, &TrimNullDestination);
}

void CountFilesUser(const platform::FileFind& find, std::string_view folder,
                    FolderMetrics& metrics) {
    countFilesFrom(find, folder, metrics, &TrimNullUser);
}

void CountFilesSpecific(const platform::FileFind& find, std::string_view folder,
                        FolderMetrics& metrics) {
    countFilesFrom(find, folder, metrics, &TrimNullSpecific);
}

// Unlike the content walk, this one adds a missing trailing backslash to the root itself.
int32_t CountFolders(const platform::FileFind& find, const FolderMetrics& metrics) {
    Ancestors ancestors;
    return countFolders(find, QualifyPath(metrics.RootPath), metrics, ancestors);
}

} // namespace corvane
