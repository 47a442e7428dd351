// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "metrics/folder_metrics.h"
#include "platform/file_find.h"

#include <cstdint>
#include <string_view>

namespace corvane {

// The content walk: adds every file below folder (a path ending in "\") to the
// record's FileCount and TotalSize. Names that begin with a dot are passed over,
// files and folders alike. A folder that cannot be listed adds nothing, and a
// folder already on the path being walked (a link back up the tree) is not entered.
void CountFilesDestination(const platform::FileFind& find, std::string_view folder,
                           FolderMetrics& metrics);
void CountFilesUser(const platform::FileFind& find, std::string_view folder,
                    FolderMetrics& metrics);
void CountFilesSpecific(const platform::FileFind& find, std::string_view folder,
                        FolderMetrics& metrics);

// The folder walk: the number of folders below the record's RootPath, at every
// depth when Recurse is set. Only "." and ".." are passed over. A folder that cannot
// be listed counts itself but nothing below it; a link back up the tree counts as a
// folder and is not entered.
int32_t CountFolders(const platform::FileFind& find, const FolderMetrics& metrics);

} // namespace corvane
