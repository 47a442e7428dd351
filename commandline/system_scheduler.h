// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/scheduler.h"

namespace commandline {

// What each system's scheduler does (posix/scheduler.cpp, win32/scheduler.cpp),
// given a job whose arguments every scheduler's line can carry.
ScheduleResult addEntry(const Request& request);
ScheduleResult removeEntry(const Request& request);
ScheduleResult listEntries();

} // namespace commandline
