// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/host_folder.h"

#include <algorithm>

namespace commandline {

std::string folderAsTheWindowTakesIt(const std::string& folder) {
    // No Windows path begins with a slash; the prefix's Z: is the host's root.
    if (!folder.starts_with('/'))
        return folder;
    std::string windows = "Z:" + folder;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

} // namespace commandline
