// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// Where a backup's files came from: a user backup's label is a profile of the
// machine, and no archive's name can lead a restore anywhere else.
#include "restore/backup_list.h"
#include "restore/origin.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(RestoreOrigin, AUserBackupCameFromThatUsersDocumentsAndNothingElseSays) {
    testing_support::Harness h;
    h.makeFolder("C:\\Users\\Bob\\Documents");
    h.makeFolder("C:\\Users\\Public\\Documents");
    h.makeFolder("C:\\Users\\Bob\\Documents\\x\\Documents");
    struct Case {
        const char* file;
        std::optional<std::string> origin;
    };
    const std::vector<Case> cases = {
        {"Bob-202612.zip", "C:\\Users\\Bob\\Documents"},
        // The label is the login proper-cased; the profile is found case aside.
        {"bob-2026.zip", "C:\\Users\\bob\\Documents"},
        {"Photos-202612.zip", std::nullopt},
        {"notes.zip", std::nullopt},
        // Names that would step out of C:\Users, or into a folder below a profile.
        {"..\\Users\\Bob-202612.zip", std::nullopt},
        {"Bob\\Documents\\x-202612.zip", std::nullopt},
        {"Bob/Documents/x-202612.zip", std::nullopt},
        {"..-202612.zip", std::nullopt},
        {"C:-202612.zip", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        corvane::Backup backup;
        backup.fileName = c.file;
        backup.name = corvane::readBackupName(c.file);
        const std::optional<corvane::Origin> origin = corvane::originOf(h.system(), backup);
        EXPECT_EQ(origin ? std::optional(origin->folder) : std::nullopt, c.origin);
        EXPECT_FALSE(origin && origin->toldByComment);
    }
}

} // namespace
