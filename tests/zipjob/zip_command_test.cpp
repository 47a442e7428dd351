// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/command_line.h"
#include "support/job_arguments.h"
#include "zipjob/zip_command.h"

#include <gtest/gtest.h>

namespace {

using testing_support::johnsBackupArchive;
using testing_support::johnsFiles;

// Holds ZipCommandLine to the exact text it builds from a drive letter, an archive path and a
// source, then splits that text to see the same paths come back.
TEST(ZipCommandLine, IsBuiltCharacterForCharacter) {
    EXPECT_EQ(
        R"("C:\Program Files\WinZip\wzzip.exe" -u -p -r "E:\Backup Zips\John-201108.zip" "C:\Users\John\Documents\*.*")",
        corvane::ZipCommandLine("C", johnsBackupArchive, johnsFiles));
    EXPECT_EQ(
        R"(":\Program Files\WinZip\wzzip.exe" -u -p -r "\-2011.zip" ":\Users\\Documents\*.*")",
        corvane::ZipCommandLine("", R"(\-2011.zip)", R"(:\Users\\Documents\*.*)"));
}

TEST(ZipCommandLine, ATrailingBackslashReachesTheToolIntact) {
    const std::string line =
        corvane::ZipCommandLine("C", R"(E:\Backup Zips\Tax Papers-201108.zip)", R"(D:\Data\)");
    // The last backslash is doubled because a single one before the closing quote would escape it.
    EXPECT_EQ(
        R"("C:\Program Files\WinZip\wzzip.exe" -u -p -r "E:\Backup Zips\Tax Papers-201108.zip" "D:\Data\\")",
        line);
    const std::vector<std::string> arguments = platform::splitCommandLine(line);
    // Program, three switches, archive and source make six; stopping here keeps indexes 4 and 5 in
    // range.
    ASSERT_EQ(6u, arguments.size());
    EXPECT_EQ(R"(E:\Backup Zips\Tax Papers-201108.zip)", arguments[4]);
    EXPECT_EQ(R"(D:\Data\)", arguments[5]);
}

} // namespace
