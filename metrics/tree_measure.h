// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "metrics/folder_metrics.h"
#include "platform/file_find.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// Called for every folder a walk enters, so that the window can stay painted.
using WalkTick = std::function<void()>;

// How a panel cuts an entry's name before it joins a path.
using NameTrimmer = std::string (*)(std::string_view);

// A panel's measurement: the content walk and the folder walk over the record's
// RootPath, with the figures each gives alone (FileCount and TotalSize filled as
// the content walk fills them, the folder walk's count returned), but in one pass
// that lists each folder once for both. Listing a folder costs the system more
// than anything the walks do with its entries. Each walk keeps its own account
// of the folders it entered, so a folder that one walk passes over or has seen
// already is still walked for the other.
int32_t MeasureTree(const platform::FileFind& find, FolderMetrics& metrics, NameTrimmer trim,
                    const WalkTick& tick = {});

} // namespace corvane
