// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <cstdint>
#include <optional>

namespace commandline {

// When the period of `now` began, in local time, as the systemd timer counts
// its periods: the 1st of the month, Monday, or the day, at midnight.
// Seconds since 1970.
int64_t periodStart(Frequency frequency, int64_t now);

// Whether the job is due at `now`: its last good backup, if any, was made
// before its period began. A crontab that checks hourly runs it only then, so
// that a period the machine slept through at its start is still made up.
bool isDue(Frequency frequency, std::optional<int64_t> lastGood, int64_t now);

} // namespace commandline
