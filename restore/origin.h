// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "restore/backup_list.h"

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Where an archive's files came from: the folder the zip tool recorded in it
// (toldSource), else, when its name says so, a user backup's
// (<login>-<year><month>.zip) of a profile this machine has, that user's
// Documents, <system drive>:\Users\<login>\Documents. Any other archive does
// not say, and the user is asked for a folder.
std::optional<std::string> originOf(platform::System& system, const Backup& archive,
                                    const std::function<void()>& whileWaiting = {});

} // namespace corvane
