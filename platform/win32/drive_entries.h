// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <optional>
#include <string>

// How a prefix records its drives on Windows: one small text file a drive,
// <root>\dosdevices\<letter>, holding the folder the drive stands for, or nothing
// when the prefix hides the machine's own drive of that letter; and the letter of
// the system drive in <root>\system-drive. Files rather than links, so that a
// child given the root reads the same drives without needing the right to make
// links.
namespace platform::win32 {

std::string driveEntryPath(const std::string& root, char letter);
// The folder the entry names ("" when it hides the drive); none without an entry.
std::optional<std::string> readDriveEntry(const std::string& root, char letter);
Status writeDriveEntry(const std::string& root, char letter, const std::string& target);

std::string systemDriveFile(const std::string& root);
// The letter recorded, upper case; none when nothing is.
std::optional<char> readSystemDrive(const std::string& root);

} // namespace platform::win32
