// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "restore/backup_list.h"

#include <optional>
#include <string>

namespace corvane {

// Where an archive's files came from, when its name says so: a user backup
// (<login>-<year><month>.zip) of a profile this machine has is that user's
// Documents, <system drive>:\Users\<login>\Documents. Any other archive does
// not say, and the user is asked for a folder.
std::optional<std::string> originOf(const platform::System& system, const Backup& archive);

} // namespace corvane
