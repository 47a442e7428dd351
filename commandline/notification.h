// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>

namespace commandline {

// Shows a desktop notification of Corvane's: on Linux through the freedesktop
// notification service on the user's session bus (the one the environment
// names, else the user's own at /run/user/<uid>/bus, as a cron job has none
// named); on Windows as a notification of the shell. Why not, when none can
// be shown: no bus, no service, or one that did not answer within seconds.
platform::Status showNotification(const std::string& summary, const std::string& body);

} // namespace commandline
