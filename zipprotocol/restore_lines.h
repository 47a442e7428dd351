// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ziptool {

// With -l, lists only the entries whose name holds the text after it, letter
// case aside: a search across many archives reads no line it does not want.
inline constexpr std::string_view findSwitch = "--find";

// With -x, writes nothing and names on standard output, one a line as -l
// escapes them, the chosen files whose names a different file holds already
// (not one the same in size, time and CRC): a caller asks its user about
// each before the restore.
inline constexpr std::string_view conflictsSwitch = "--conflicts";
// With -x, leaves out the entry of exactly the name after it (no wildcards,
// no folder standing for what it holds); given once for each.
inline constexpr std::string_view exceptSwitch = "--except";
// With -x, the names given are exact entry names, as the two above take them.
inline constexpr std::string_view exactSwitch = "--exact";

// What -x says on standard output once it is done, so that a caller can tell
// the user how many files came back:
//
//   restored 12 files
std::string restoredLine(unsigned files);
// The count, or none when the line is not of that form.
std::optional<unsigned> readRestoredLine(std::string_view line);

} // namespace ziptool
