// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <string>

namespace commandline {

struct ScheduleResult {
    bool ok = false;
    // What was done or listed (on success), or why not.
    std::string text;
};

// Registers the request's job with the system's own scheduler, removes it, or
// lists what Corvane registered (request.schedule says which). Only entries
// Corvane made are ever changed or removed.
ScheduleResult changeSchedule(const Request& request);

} // namespace commandline
