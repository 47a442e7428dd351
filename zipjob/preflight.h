// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

class MainWindow;

// The checks made before a job starts, all but the tools' own (CheckZipTools,
// beside the tools' paths in zip_tools.h, as start-up runs it too). Those of the
// destination also run before the Default button saves it. The destination's
// checks report through the program's guard flags, which the caller raises
// first: each check can only lower its own.

// True when both TxtSrc and txtSpecificBackupFileName hold text; otherwise the
// user is told and the result is false.
bool SourceAndLabelGiven(MainWindow& window);

// Texts that would reach the tool other than as typed are refused before anything
// starts, the user told why: a double quote ends its argument early and lets the
// rest reach the tool as options, and a control character (NUL above all) cuts it
// short or changes it unseen. No Windows path holds either. True when refused.
bool RefuseUnsafeText(MainWindow& window, const std::string& zipFile, const std::string& source);

// The drive root a destination names: its first character, ":\". A character,
// not a byte, so that a letter beyond ASCII reaches the message whole.
std::string DriveRootOf(std::string_view destination);

// Lowers DriveExists, after telling the user, when the drive root is no folder.
void CheckDestinationDrive(MainWindow& window, std::string_view driveRoot);

// Asks to create the destination folder (txtDefaultPath) when it is missing and
// creates it level by level on Yes. Lowers DestinationReady on No, or when a
// level cannot be created (after telling the user why).
void MakeSureDirectoryTreeExists(MainWindow& window);

} // namespace corvane
