// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace ziptool {

// A moment in the user's local time; false where the system has none for it.
bool localTimeOf(int64_t seconds, std::tm& local);

// "2011-08-01T14:03:22", the listing's local time; "?" where there is none.
std::string isoLocalTime(int64_t seconds);
// "2011-08-01", the day a restored copy is named after.
std::string isoLocalDate(int64_t seconds);

} // namespace ziptool
