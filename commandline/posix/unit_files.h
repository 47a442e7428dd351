// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace commandline {

// The user's systemd unit folder: $XDG_CONFIG_HOME/systemd/user, else
// ~/.config/systemd/user.
std::string userUnitFolder();

enum class UnitFound { None, Ours, Foreign };

// What stands at a unit's path: nothing, a plain file Corvane wrote (it begins
// with unitMark), or anything else, which is never replaced or removed.
UnitFound inspectUnit(const std::string& path);

// Writes a unit under a fresh name (never through a link, never over a file) and
// renames it into place, replacing only a unit of Corvane's. Empty on success,
// else why not.
std::string writeUnit(const std::string& folder, const std::string& name, const std::string& text);

// Removes a unit of Corvane's; anything else at the path stays. Empty on success
// or when there was none, else why not.
std::string removeUnit(const std::string& path);

// The names of Corvane's timers in the folder.
std::vector<std::string> ourTimers(const std::string& folder);

} // namespace commandline
