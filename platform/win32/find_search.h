// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/file_find.h"
#include "platform/win32/unique_handle.h"

#include <optional>
#include <string>

namespace platform {

// An open FindFirstFileExW search. Windows hands over the folder's first entry
// when the search opens, before "." and ".." are due: it waits in `held`.
struct FindHandle::Search {
    win32::FindFileHandle find; // none when the folder holds nothing that matches
    FileIdentity folder;
    Wildcard pattern{"*"};
    std::string hostFolder;
    int dotsPending = 0; // "." and ".." still to report
    std::optional<WIN32_FIND_DATA> held;
};

} // namespace platform
