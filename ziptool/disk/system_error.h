// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>

namespace ziptool {

// A failure as the system numbers it: errno on POSIX, GetLastError's code on
// Windows; 0 is none. Only the functions below tell what one means.
using SystemCode = int;

// The reason of this thread's last failed system call.
SystemCode lastSystemError();
// The system's own words for a reason.
std::string systemReason(SystemCode code);
// "<what>: <reason>", the usual shape of a failure shown to the user.
platform::Error systemFailure(const std::string& what, SystemCode code);
// Whether the reason is that the path names nothing.
bool isMissing(SystemCode code);

} // namespace ziptool
