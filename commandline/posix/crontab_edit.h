// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace commandline {

// Whether the crontab program is there to ask.
bool haveCrontab();

// The user's crontab, line by line (empty when there is none), or nothing when
// crontab could not tell.
std::optional<std::vector<std::string>> readCrontab();

// Installs these lines as the user's crontab. Empty on success, else why not.
std::string writeCrontab(const std::vector<std::string>& lines);

} // namespace commandline
