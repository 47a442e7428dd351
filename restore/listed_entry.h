// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class EntryKind { File, Folder, Link };

// One line of the zip tool's listing (corvane-zip -l), read back.
struct ListedEntry {
    std::string name; // as the archive holds it, its escapes undone
    uint64_t size = 0;
    std::string modified; // ISO 8601, local time: "2026-12-01T09:30:00"
    uint32_t crc = 0;
    EntryKind kind = EntryKind::File;
};

// The entry of a listing line: name, size, compressed size, time, CRC, method
// and kind, tab-separated. None when the line is not of that form, as a line
// of another program at the tool's path may not be.
std::optional<ListedEntry> readListedEntry(std::string_view line);

// A listing's name field with "\t", "\n", "\r", "\\" and "\xHH" undone; none
// when it holds an escape the tool never writes.
std::optional<std::string> unescapedName(std::string_view field);

} // namespace corvane
