// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "window/trim_null.h"

#include <string>
#include <string_view>

namespace corvane {

// A folder path followed by "\" unless its last character already is one.
std::string QualifyPath(std::string_view path);

// Each panel's procedures call the qualifier and the name trimmer by the
// panel's own name, so that a panel reads beside its siblings; the three are
// one rule each, not three copies of it.
inline constexpr auto& QualifyPathDestination = QualifyPath;
inline constexpr auto& QualifyPathUser = QualifyPath;
inline constexpr auto& QualifyPathSpecific = QualifyPath;
inline constexpr auto& TrimNullDestination = TrimNull;
inline constexpr auto& TrimNullUser = TrimNull;
inline constexpr auto& TrimNullSpecific = TrimNull;

} // namespace corvane
