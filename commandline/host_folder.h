// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace commandline {

// The folder of --backup-folder as the window takes it. On Linux a host path
// ("/usr/share/doc") is the folder the window's Z: drive reaches
// ("Z:\usr\share\doc"); every other text, and every text on Windows, is taken
// as it is.
std::string folderAsTheWindowTakesIt(const std::string& folder);

} // namespace commandline
