// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <string>

namespace commandline {

// The folder of the Task Scheduler that holds Corvane's tasks, and nothing else.
inline constexpr const char* taskFolder = "\\Corvane\\";

// The Task Scheduler's XML definition of the job: run as the user, only while
// the user is logged on, monthly (the 1st), weekly (Mondays) or daily at noon
// from startDay ("YYYY-MM-DD") on, and a run missed while the computer was off
// as soon as it can.
std::string taskDefinition(const std::string& program, const Request& request,
                           const std::string& user, const std::string& startDay);

// Text as XML character data or an attribute value.
std::string xmlText(const std::string& text);

} // namespace commandline
