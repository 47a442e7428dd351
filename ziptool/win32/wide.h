// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace ziptool {

// The tool speaks UTF-8 everywhere; Windows' file calls take UTF-16.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);
// A host path for the file calls: widened, and a long one made absolute and
// given the "\\?\" prefix that lifts the limit of MAX_PATH characters.
std::wstring widePath(const std::string& path);

} // namespace ziptool
