// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/test_prefix.h"

#include <gtest/gtest.h>

namespace {

using testing_support::makeHostFolder;
using testing_support::TestPrefix;

// Checks how Windows paths turn into host paths and back, and which settings and drives a prefix
// keeps. The fixture supplies a fresh prefix for each test; the tests create host folders under
// its drive C or beside it, map further drives where needed, and compare the translated paths as
// exact strings. The last test stands apart from the fixture, because it opens a prefix with an
// owner and a documents folder of its own choosing.
class PrefixTest : public testing::Test {
protected:
    TestPrefix t;
    std::string c() const { return t.driveC(); }
};

TEST_F(PrefixTest, ResolvesWindowsPathsTheWayWindowsReadsThem) {
    makeHostFolder(c() + "/Users/alice/Documents");
    // Bob keeps its capital on disk while a row asks for BOB, so the result must carry the disk's
    // spelling and not the caller's.
    makeHostFolder(c() + "/Users/Bob");
    struct Row {
        const char* name;
        const char* windows;
        std::string host;
    };
    // Rows with doubled, forward or trailing slashes must all end in the same clean host path. For
    // "C:\Users\.\Bob\..\alice" the parts become Users, Bob, back to Users, then alice.
    const Row rows[] = {
        {"exact spelling", "C:\\Users\\alice\\Documents", c() + "/Users/alice/Documents"},
        {"letter case of proper-cased user names", "C:\\Users\\Alice\\Documents",
         c() + "/Users/alice/Documents"},
        {"every component ignoring case", "c:\\USERS\\BOB", c() + "/Users/Bob"},
        {"forward slashes", "C:/Users/alice/Documents", c() + "/Users/alice/Documents"},
        {"doubled separators collapse", "C:\\Users\\\\alice//Documents\\",
         c() + "/Users/alice/Documents"},
        {"dot and dot-dot", "C:\\Users\\.\\Bob\\..\\alice", c() + "/Users/alice"},
        {"a missing tail stays as spelled", "C:\\Users\\ALICE\\New Folder",
         c() + "/Users/alice/New Folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> resolved = t.prefix.resolve(row.windows);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(row.host, *resolved);
    }
}

TEST_F(PrefixTest, PathsWithoutAMappedDriveResolveToNothing) {
    // None of these names a mapped drive. The path "\Backups" is rooted but has no letter, and
    // ":\" has the colon without one; neither may fall back to drive C.
    for (const char* path :
         {"Q:\\Backups", "\\Backups", "\\\\server\\share", "Backups", "", ":\\"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(t.prefix.resolve(path));
    }
}

TEST_F(PrefixTest, HostFoldersMapBackToTheDeepestDrive) {
    const std::string data = t.folder.path() + "/data";
    makeHostFolder(data + "/Photos/2024");
    ASSERT_TRUE(t.prefix.mapDrive('E', data));
    ASSERT_TRUE(t.prefix.mapDrive('D', data)); // the same folder twice: D wins the tie
    // Nested in the folder of D: and E:, so for Photos/2024 the deeper root gives F:\2024.
    ASSERT_TRUE(t.prefix.mapDrive('F', data + "/Photos"));
    ASSERT_TRUE(t.prefix.mapDrive('Z', "/"));
    EXPECT_EQ("D:\\", t.prefix.windowsPath(data));
    EXPECT_EQ("F:\\2024", t.prefix.windowsPath(data + "/Photos/2024"));
    // Z: covers this path too, but drive C's root is the longer match.
    EXPECT_EQ("C:\\Windows", t.prefix.windowsPath(c() + "/Windows"));
    EXPECT_EQ("Z:\\", t.prefix.windowsPath("/"));
    EXPECT_EQ("Z:\\usr\\bin", t.prefix.windowsPath("/usr/bin"));
}

TEST_F(PrefixTest, TheSystemDriveIsASettingOfThePrefix) {
    EXPECT_EQ('C', t.prefix.systemDrive());
    ASSERT_TRUE(t.prefix.setSystemDrive('d'));
    // Reading the setting through a second object on the same folder proves that it was stored.
    // The letter given as 'd' comes back in upper case.
    const platform::Prefix reopened =
        platform::Prefix::openOrCreate(t.folder.path() + "/prefix", {}).value();
    EXPECT_EQ('D', reopened.systemDrive());
}

TEST(DefaultLayout, LinksTheOwnersRealDocumentsAndMapsCAndZ) {
    testing_support::TempFolder folder;
    const std::string documents = folder.path() + "/home/Documents";
    // The prefix and the documents folder are siblings, so the note below can be reached through
    // drive C only by way of the profile's link.
    const platform::Prefix prefix =
        platform::Prefix::openOrCreate(folder.path() + "/p", {"jdoe", documents}).value();
    testing_support::writeHostFile(documents + "/note.txt", "hi");
    // Asks for "Jdoe" where the owner is "jdoe", so the profile has to be found without regard to
    // case.
    EXPECT_EQ("hi", testing_support::readHostFile(
                        *prefix.resolve("C:\\Users\\Jdoe\\Documents\\note.txt")));
    EXPECT_TRUE(prefix.isMapped('C'));
    EXPECT_TRUE(prefix.isMapped('Z'));
    EXPECT_FALSE(prefix.isMapped('D'));
    // Checks the ending alone: the four characters of "/etc", whatever spelling of the host's root
    // comes before them.
    EXPECT_EQ("/etc",
              prefix.resolve("Z:\\etc").value().substr(prefix.resolve("Z:\\etc")->size() - 4));
    for (const char* folderName : {"C:\\Windows", "C:\\Users\\Public"})
        EXPECT_TRUE(prefix.resolve(folderName)) << folderName;
}

} // namespace
