// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/extract/archive_entry.h"
#include "ziptool/extract/name_filter.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// A name as one field of a listing line: tab, newline, carriage return and
// backslash as "\t", "\n", "\r" and "\\", any other control byte as "\xHH",
// so that a line is always one entry and its fields stay apart. Every other
// byte is left as it is, so that a name in no known encoding still reads back.
std::string escapedName(std::string_view name);

// The method's name: "stored", "deflate", "bzip2" and the rest, or its number.
std::string methodName(uint16_t method, bool encrypted);

// The listing line of one entry, tab-separated: name, size, compressed size,
// modification time (ISO 8601, local), CRC (8 hex digits), method, and
// "file", "folder" or "link".
std::string listingLine(const ArchiveEntry& entry);

// Every entry of the archive at hostPath whose name the filter takes, a line
// each on out; the entries whose records cannot be those of an entry there are
// named with their reason in `refused` ("name: reason"). An error when the
// file is no readable archive.
platform::Result<std::vector<std::string>> listArchive(const std::string& hostPath,
                                                       std::ostream& out,
                                                       const NameFilter& filter = NameFilter(""));

} // namespace ziptool
