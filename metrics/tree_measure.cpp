// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/tree_measure.h"

#include "metrics/path_names.h"
#include "platform/folder_visits.h"
#include "platform/wildcard.h"

#include <limits>

namespace corvane {

namespace {

using platform::FindDetail;
using platform::FindHandle;
using platform::WIN32_FIND_DATA;
using platform::FileAttribute::Directory;

// Which of the two walks a folder is walked for.
struct Walks {
    bool content = false;
    bool folders = false;
    bool any() const { return content || folders; }
};

struct Pass {
    const platform::FileFind& find;
    const WalkTick& tick;
    FolderMetrics& metrics;
    NameTrimmer trim;
    platform::Wildcard folderPattern;
    platform::FolderVisits contentVisits;
    platform::FolderVisits folderVisits;
};

FindHandle open(const Pass& pass, const FindHandle* parent, const std::string& folder,
                WIN32_FIND_DATA& entry, Walks wanted) {
    // Only the content walk needs the files' sizes.
    const FindDetail detail = wanted.content ? FindDetail::Standard : FindDetail::NamesAndTypes;
    const std::string searchText = folder + "*.*";
    return parent == nullptr ? pass.find.FindFirst(searchText, entry, detail)
                             : pass.find.FindFirstBelow(*parent, searchText, entry, detail);
}

// Each walk enters the folder as it would alone: once, and never on a kernel file
// system.
Walks enter(Pass& pass, const FindHandle& search, Walks wanted) {
    const Walks entered{wanted.content && pass.contentVisits.enter(search),
                        wanted.folders && pass.folderVisits.enter(search)};
    if (entered.any() && pass.tick)
        pass.tick();
    return entered;
}

void addFile(FolderMetrics& metrics, const WIN32_FIND_DATA& entry) {
    if (metrics.FileCount < std::numeric_limits<int32_t>::max())
        ++metrics.FileCount;
    metrics.TotalSize += static_cast<double>(entry.nFileSizeHigh) * 4294967296.0 +
                         static_cast<double>(entry.nFileSizeLow);
}

// The folders the folder walk counts at and below folder.
int32_t measure(Pass& pass, const FindHandle* parent, const std::string& folder, Walks wanted) {
    WIN32_FIND_DATA entry;
    FindHandle search = open(pass, parent, folder, entry, wanted);
    const Walks entered = enter(pass, search, wanted);
    if (!entered.any())
        return 0;
    int32_t count = 0;
    do {
        // The content walk passes over every dot name; the folder walk only over
        // "." and "..".
        const bool dotName = entry.cFileName[0] == '.';
        if ((entry.dwFileAttributes & Directory) == 0) {
            if (entered.content && !dotName)
                addFile(pass.metrics, entry);
            continue;
        }
        const std::string name =
            pass.trim(std::string_view(entry.cFileName.data(), entry.cFileName.size()));
        if (name == "." || name == "..")
            continue;
        const Walks below{entered.content && !dotName,
                          entered.folders && pass.folderPattern.matches(name)};
        if (below.folders)
            ++count;
        // A folder whose content is not on this computer is counted as listed;
        // listing it would fetch it.
        if (pass.metrics.Recurse && below.any() && !platform::isOnlineOnly(entry.dwFileAttributes))
            count += measure(pass, &search, folder + name + "\\", below);
    } while (pass.find.FindNext(search, entry));
    return count;
}

} // namespace

int32_t MeasureTree(const platform::FileFind& find, FolderMetrics& metrics, NameTrimmer trim,
                    const WalkTick& tick) {
    Pass pass{find, tick, metrics, trim, platform::Wildcard(metrics.Pattern), {}, {}};
    return measure(pass, nullptr, QualifyPath(metrics.RootPath), Walks{true, true});
}

} // namespace corvane
