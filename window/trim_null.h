// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The part of a text read from a fixed-length buffer that lies before its first
// NUL; the whole text when it holds none.
std::string TrimNull(std::string_view text);

} // namespace corvane
