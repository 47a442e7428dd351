// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <string>
#include <string_view>

namespace corvane {

// Where the backups are looked for first: the default destination, as the main
// window reads it from the settings file (its last line), else the built-in
// one. Read without a window, and nothing is made.
std::string defaultBackupFolder(const platform::System& system);

// A folder as the user gave it, as a Windows path: on Linux a host path
// ("/home/me/Backups") is taken too, named through the prefix's drives.
std::string typedFolder(const platform::System& system, std::string_view typed);

} // namespace corvane
