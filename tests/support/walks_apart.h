// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "metrics/folder_metrics.h"
#include "metrics/tree_measure.h"
#include "platform/file_find.h"

#include <cstdint>
#include <string_view>

namespace testing_support {

using corvane::FolderMetrics;
using corvane::WalkTick;

// The two walks a panel once made one after the other, each listing every
// folder itself: the reference that MeasureTree's one pass must agree with.
// Within one walk a folder is entered at most once, however many links lead to
// it, and folders on kernel file systems (/proc, /sys) are not entered at all: a
// link to a folder already entered, like a link back up the tree, counts as a
// folder where the walk counts folders and adds nothing below it.

// The content walk: adds every file below folder (a path ending in "\") to the
// record's FileCount and TotalSize. Names that begin with a dot are passed over,
// files and folders alike. A folder that cannot be listed adds nothing.
void CountFiles(const platform::FileFind& find, std::string_view folder, FolderMetrics& metrics,
                const WalkTick& tick = {});

// The folder walk: the number of folders below the record's RootPath, at every
// depth when Recurse is set. Only "." and ".." are passed over. A folder that cannot
// be listed counts itself but nothing below it.
int32_t CountFolders(const platform::FileFind& find, const FolderMetrics& metrics,
                     const WalkTick& tick = {});

} // namespace testing_support
