// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ziptool {

// Why a link `depth` folders below the extraction's folder may not point at
// `target`: an absolute target, one with a drive, a control character, or one
// whose ".." climb above the extraction's folder at any step. Empty when it
// stays inside. The tool never follows a link it made; this keeps the tree it
// leaves from pointing out of itself.
std::string linkTargetProblem(std::string_view target, size_t depth);

} // namespace ziptool
