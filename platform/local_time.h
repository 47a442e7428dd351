// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A moment (seconds since 1970, UTC) as the user's clock showed it:
// "2026-12-31 23:59".
std::string localDateTime(int64_t seconds);

} // namespace platform
