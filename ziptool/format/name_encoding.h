// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace ziptool {

// Whether a name is UTF-8: no overlong forms, surrogates or values beyond
// Unicode. A new entry's name is flagged as UTF-8 when it is, and stored byte
// for byte without the flag when it is not, as other zip tools store such names.
bool validUtf8(std::string_view text);

// A name another tool stored in code page 437, the zip format's own, in UTF-8.
std::string utf8OfCodePage437(std::string_view name);

} // namespace ziptool
