// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

// Windows texts are UTF-16; ours are UTF-8 std::strings. These helpers move between
// the bytes and the characters where a rule counts or maps characters.
namespace platform::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);

} // namespace platform::utf8
