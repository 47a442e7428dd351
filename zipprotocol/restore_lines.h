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

// What -x says on standard output once it is done, so that a caller can tell
// the user how many files came back:
//
//   restored 12 files
std::string restoredLine(unsigned files);
// The count, or none when the line is not of that form.
std::optional<unsigned> readRestoredLine(std::string_view line);

} // namespace ziptool
