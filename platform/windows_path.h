// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A drive-letter path taken apart: "C:\Users\\Alice/Documents\" gives drive 'C' and
// the components Users, Alice, Documents. Both separators count, doubled ones
// collapse, "." is dropped and ".." steps back (never above the drive root).
struct WindowsPath {
    char drive = 0; // upper case
    std::vector<std::string> components;

    bool isDriveRoot() const { return components.empty(); }
};

// Empty when the text does not start with a drive letter and a colon (a UNC path,
// "\Backups", a relative name): this layer maps only drives.
std::optional<WindowsPath> parseWindowsPath(std::string_view text);

bool isPathSeparator(char c);

} // namespace platform
