// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "restore/backup_list.h"

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Where an archive's files came from.
struct Origin {
    std::string folder;
    // Only the archive's comment says so, which anyone may have written: the
    // user is asked before the files go there.
    bool toldByComment = false;
};

// The folder the zip tool recorded in the archive (toldSource), else, when its
// name says so, a user backup's (<login>-<year><month>.zip) of a profile this
// machine has, that user's Documents, <system drive>:\Users\<login>\Documents.
// Any other archive does not say, and the user is asked for a folder.
std::optional<Origin> originOf(platform::System& system, const Backup& archive,
                               const std::function<void()>& whileWaiting = {});

} // namespace corvane
