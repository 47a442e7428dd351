// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// One measurement of a folder tree: what to walk and what the walks found.
struct FolderMetrics {
    bool Recurse = false;
    std::string RootPath; // with a trailing backslash
    std::string Pattern;  // the folder walk's search pattern
    int32_t FileCount = 0;
    double TotalSize = 0;
};

} // namespace corvane
