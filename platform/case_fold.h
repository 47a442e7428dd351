// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The key under which Windows compares names regardless of letter case. Like the
// file system's own upcase table, it does not depend on the user's locale.
std::u32string foldCase(std::string_view name);

} // namespace platform
