// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/scheduler.h"

#include "commandline/schedule_entry.h"
#include "commandline/system_scheduler.h"

#include <algorithm>

namespace commandline {

ScheduleResult changeSchedule(const Request& request) {
    if (request.schedule != ScheduleAction::Add && request.schedule != ScheduleAction::Remove)
        return listEntries();
    // A line end in an argument would end the scheduler's line there, and what
    // follows would be read as an entry of its own.
    const std::vector<std::string> arguments = jobArguments(request);
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const std::string& argument) { return holdsLineBreaker(argument); }))
        return {false, "A job whose path or name holds a control character cannot be scheduled."};
    return request.schedule == ScheduleAction::Add ? addEntry(request) : removeEntry(request);
}

} // namespace commandline
