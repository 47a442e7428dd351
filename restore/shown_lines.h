// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/locale.h"
#include "restore/backup_list.h"
#include "restore/version_find.h"

#include <optional>
#include <string>

namespace corvane {

// How the restore window's lists and the commands show what they found, alike.

// "2026-12   Bob-202612.zip   3 files   12,345 bytes   written 2026-12-31 23:59";
// the count is left out while unknown.
std::string backupLine(const Backup& backup, std::optional<uint64_t> files,
                       const platform::Locale& locale);

// "Letters/report.txt   1,234 bytes   2026-11-03 10:00   2026-10 to 2026-12"
std::string versionLine(const FoundVersion& version, const platform::Locale& locale);

// A listed time, "2026-11-03T10:00:00", as the lists show it: "2026-11-03 10:00".
std::string shownTime(const std::string& isoTime);

} // namespace corvane
