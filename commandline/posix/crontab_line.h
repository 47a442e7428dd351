// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <string>
#include <string_view>

namespace commandline {

// One argument as cron hands it to /bin/sh unchanged: in single quotes (a quote
// inside as '\''), every "%" escaped outside them as \%, since cron makes a bare
// one a line end and reads a backslash of the text before it as the escape.
std::string cronArgument(std::string_view argument);

// The mark a crontab line of Corvane's ends with: a shell comment naming the entry.
std::string cronMark(std::string_view entry);

// The line that checks hourly whether the job's monthly, weekly or daily run is
// due, and runs it then (a period whose start the machine slept through is
// made up within the hour it wakes); prefix is CORVANE_PREFIX when set.
std::string crontabLine(const std::string& program, const Request& request,
                        const std::string& prefix);

// Whether a line of a crontab is one of Corvane's.
bool isCorvaneCronLine(std::string_view line);

} // namespace commandline
