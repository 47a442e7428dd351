// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/host_folder.h"

namespace commandline {

std::string folderAsTheWindowTakesIt(const std::string& folder) {
    // The host's paths are the window's own.
    return folder;
}

} // namespace commandline
