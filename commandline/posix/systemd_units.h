// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <string>
#include <string_view>
#include <vector>

namespace commandline {

// The first line of every unit Corvane writes: only a file that begins so is
// ever replaced or removed.
inline constexpr std::string_view unitMark = "# Made by corvane --schedule";

// One argument of ExecStart= as systemd reads it back unchanged: in double
// quotes, backslash and quote escaped, "%" (a specifier) and "$" (a variable)
// doubled; a lone ";" (which would start another command) escaped.
std::string systemdArgument(std::string_view argument);

// The service that runs the job once; prefix is CORVANE_PREFIX when set.
std::string serviceUnit(const std::string& program, const Request& request,
                        const std::string& prefix);

// The timer that starts the service monthly, weekly or daily, and a run missed
// while the machine was off as soon as it is on again.
std::string timerUnit(const Request& request);

} // namespace commandline
