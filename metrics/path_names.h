// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// A folder path followed by "\" unless its last character already is one. Each
// panel has its own copy by name; all give the same result.
std::string QualifyPath(std::string_view path);
std::string QualifyPathDestination(std::string_view path);
std::string QualifyPathUser(std::string_view path);
std::string QualifyPathSpecific(std::string_view path);

// An entry's name cut before its first NUL, one copy by name per panel.
std::string TrimNullDestination(std::string_view name);
std::string TrimNullUser(std::string_view name);
std::string TrimNullSpecific(std::string_view name);

} // namespace corvane
