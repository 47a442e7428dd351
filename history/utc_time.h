// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace history {

// A moment as the history writes it, "2027-01-04T20:40:00Z", and back; none
// for a text that is no such moment. Seconds since 1970, in UTC, so that a
// record reads the same in any time zone.
std::string utcText(int64_t seconds);
std::optional<int64_t> utcSeconds(std::string_view text);

} // namespace history
