// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <cstdint>
#include <guiddef.h>
#include <optional>
#include <string>

// Whole files by host path, for the small files the program and its prefix keep.

namespace platform::win32 {

// The file's attributes; none when nothing is there (or it cannot be asked).
std::optional<uint32_t> hostAttributes(const std::string& hostPath);
bool isHostFolder(const std::string& hostPath);

// Errors name `shownPath`, the path the user knows the file by.
Result<std::string> readHostFile(const std::string& hostPath, const std::string& shownPath);
// Writes content beside the file, flushes it to the disk and moves it over the
// file in one step: the file holds either the old content or the new. A file
// that was there keeps its rights and attributes. Where the folder lets nobody
// but administrators add a file (the settings file in Program Files) and the
// file itself may be changed, the file is rewritten where it lies instead.
Status replaceHostFile(const std::string& hostPath, const std::string& content,
                       const std::string& shownPath);

// The folder Windows knows by id (a FOLDERID_); empty when it names none.
std::string knownFolder(const GUID& id);

} // namespace platform::win32
