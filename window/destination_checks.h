// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

class MainWindow;

// The checks of a destination folder, made before a backup and before the default
// destination is saved. They report through the program's flags, which the caller
// sets true first: each check can only clear its own.

// The drive root a destination names: its first character, ":\". A character,
// not a byte, so that a letter beyond ASCII reaches the message whole.
std::string DriveRootOf(std::string_view destination);

// Clears DriveExists, after telling the user, when the drive root is no folder.
void CheckDestinationDrive(MainWindow& window, std::string_view driveRoot);

// Asks to create the destination folder (txtDefaultPath) when it is missing and
// creates it level by level on Yes. Clears DestinationReady on No, or when a
// level cannot be created (after telling the user why).
void MakeSureDirectoryTreeExists(MainWindow& window);

} // namespace corvane
