// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/walks_apart.h"

#include "metrics/path_names.h"
#include "platform/folder_visits.h"
#include "window/trim_null.h"

#include <limits>
#include <string>
#include <vector>

namespace testing_support {

namespace {

using corvane::QualifyPath;
using corvane::TrimNull;

using platform::FindDetail;
using platform::FindHandle;
using platform::WIN32_FIND_DATA;
using platform::FileAttribute::Directory;

// What one walk carries from folder to folder.
struct Walk {
    // Both references are borrowed from the caller and must outlive the walk, while visits belongs
    // to this walk alone.
    const platform::FileFind& find;
    const WalkTick& tick;
    platform::FolderVisits visits;
};

// A folder already entered by another path, or on a kernel file system, adds
// nothing: the links that lead there still count as folders where they stand.
bool enter(Walk& walk, const FindHandle& search) {
    // Callers must get true from here before they read the entry that the search filled in.
    if (!walk.visits.enter(search))
        return false;
    // The tick is optional and runs once for each folder entered, not for each file.
    if (walk.tick)
        walk.tick();
    return true;
}

// The search of a folder: below its parent's open search when there is one.
FindHandle findFirst(Walk& walk, const FindHandle* parent, const std::string& searchText,
                     WIN32_FIND_DATA& entry, FindDetail detail) {
    return parent == nullptr ? walk.find.FindFirst(searchText, entry, detail)
                             : walk.find.FindFirstBelow(*parent, searchText, entry, detail);
}

// Adds the files of one folder, then calls itself for subfolders if Recurse is set. The folder
// must end in "\", as the pattern and names are appended directly.
void countFiles(Walk& walk, const FindHandle* parent, const std::string& folder,
                FolderMetrics& metrics) {
    WIN32_FIND_DATA entry;
    FindHandle search = findFirst(walk, parent, folder + "*.*", entry, FindDetail::Standard);
    if (!enter(walk, search))
        return;
    // The first search has already filled entry, so it is handled before FindNext is asked for
    // another.
    do {
        // This also passes over "." and "..", which would otherwise be walked as subfolders.
        if (entry.cFileName[0] == '.')
            continue;
        if ((entry.dwFileAttributes & Directory) == 0) {
            // The count stops at 2147483647 rather than overflow, while the size goes on growing.
            if (metrics.FileCount < std::numeric_limits<int32_t>::max())
                ++metrics.FileCount;
            // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301 bytes.
            metrics.TotalSize += static_cast<double>(entry.nFileSizeHigh) * 4294967296.0 +
                                 static_cast<double>(entry.nFileSizeLow);
        } else if (metrics.Recurse) {
            // The view spans the whole name buffer, so the name is cut at its NUL before it
            // becomes part of a path.
            const std::string name =
                TrimNull(std::string_view(entry.cFileName.data(), entry.cFileName.size()));
            // This search stays open during the call, since the subfolder's search is made
            // relative to it.
            countFiles(walk, &search, folder + name + "\\", metrics);
        }
    } while (walk.find.FindNext(search, entry));
}

// The record's Pattern applies at every depth, so a folder that the pattern does not find is
// neither counted nor descended into.
int32_t countFolders(Walk& walk, const FindHandle* parent, const std::string& basePath,
                     const FolderMetrics& metrics) {
    WIN32_FIND_DATA entry;
    FindHandle search =
        findFirst(walk, parent, basePath + metrics.Pattern, entry, FindDetail::NamesAndTypes);
    if (!enter(walk, search))
        return 0;
    int32_t count = 0;
    do {
        if ((entry.dwFileAttributes & Directory) == 0)
            continue;
        const std::string name =
            TrimNull(std::string_view(entry.cFileName.data(), entry.cFileName.size()));
        if (name == "." || name == "..")
            continue;
        // Counted before the descent, so a folder that cannot be entered still counts as one. For
        // a\b\c below the root with Recurse set, the calls return 0, 1, 2 and finally 3.
        ++count;
        if (metrics.Recurse)
            count += countFolders(walk, &search, basePath + name + "\\", metrics);
    } while (walk.find.FindNext(search, entry));
    return count;
}

} // namespace

void CountFiles(const platform::FileFind& find, std::string_view folder, FolderMetrics& metrics,
                const WalkTick& tick) {
    Walk walk{find, tick, {}};
    // Adds to whatever the record already holds; nothing here resets FileCount or TotalSize.
    countFiles(walk, nullptr, std::string(folder), metrics);
}

int32_t CountFolders(const platform::FileFind& find, const FolderMetrics& metrics,
                     const WalkTick& tick) {
    // The visits start empty, so folders entered by an earlier walk are entered again.
    Walk walk{find, tick, {}};
    return countFolders(walk, nullptr, QualifyPath(metrics.RootPath), metrics);
}

} // namespace testing_support
