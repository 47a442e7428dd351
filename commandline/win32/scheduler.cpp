// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/scheduler.h"

namespace commandline {

ScheduleResult changeSchedule(const Request&) {
    return {false, "Scheduling is not available here."};
}

} // namespace commandline
