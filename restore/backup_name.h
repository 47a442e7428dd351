// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// What the name of an archive Corvane made says: "Bob-202612.zip" is Bob's
// backup of December 2026, "Photos-2026.zip" a yearly one (month 0).
struct BackupName {
    std::string label;
    int year = 0;
    int month = 0; // 1 to 12; 0 for a year's archive

    // The months an archive covers, as the user reads them: "2026-12", "2026".
    std::string period() const;
    // Later archives sort after earlier ones; a year's archive comes after
    // that year's months, since it is written to all year long.
    int order() const { return year * 13 + (month == 0 ? 13 : month); }
};

// The name's parts when it is one of ours: a label, a dash, six digits of a
// year and a month (01 to 12) or four of a year, and ".zip" in any case.
std::optional<BackupName> readBackupName(std::string_view fileName);

} // namespace corvane
