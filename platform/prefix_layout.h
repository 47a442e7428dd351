// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>

namespace platform {

// Makes a fresh prefix at root: c: is the prefix's own drive_c, z: is the host's
// root, drive_c holds Windows\, Users\Public and Users\<login>\Documents, the last
// being the user's real documents folder.
Status createDefaultLayout(const std::string& root);

// The login name of the process's user, empty when the system does not know it.
std::string processLoginName();

// The user's documents folder: the XDG documents folder, else ~/Documents.
std::string userDocumentsFolder();

// mkdir -p: every missing folder of an absolute host path.
Status makeHostFolders(const std::string& hostPath);

} // namespace platform
