// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace view::win32 {

// What one of the installer's steps did: a line for each thing it touched, and
// whether all of it went. The installer shows the lines in its log.
struct InstallReport {
    bool succeeded = true;
    std::vector<std::string> lines;
};

} // namespace view::win32
