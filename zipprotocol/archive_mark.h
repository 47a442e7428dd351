// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string_view>

namespace ziptool {

// How an archive the tool began tells it is Corvane's: its comment begins with
// this line. The comment is a small text of "key=value" fields, the first on
// this line and any more on lines of their own, so that more can be told
// there; an update keeps the comment it found, so another tool's archive
// never becomes Corvane's, and only archives that carry the mark are ever
// removed by an old backup's removal (--keep).
inline constexpr std::string_view archiveMark = "Corvane: tool=corvane-zip";

} // namespace ziptool
