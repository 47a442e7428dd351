// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/path_names.h"

namespace corvane {

// Closes folder paths with a backslash and cuts entry names at their NUL; the variants named for
// the panels forward to one shared rule each, so a change to that rule reaches every panel.
std::string QualifyPath(std::string_view path) {
    std::string qualified(path);
    // An empty path becomes "\", so a caller for whom empty means no folder has to test for it
    // first.
    if (qualified.empty() || qualified.back() != '\\')
        qualified += '\\';
    return qualified;
}

} // namespace corvane
