// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/test_host.h"
#include "support/test_prefix.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testing_support::makeHostFolder;
using testing_support::TestPrefix;

// A host path as the host tells paths apart: exactly on Linux; on Windows with
// either slash and regardless of letter case, since its file system reads
// "ALICE" as the folder "alice" without the prefix matching it.
std::string hostSpelling(std::string path) {
    if (testing_support::onWindows()) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        for (char& c : path)
            c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return path;
}

// Why a test of the Linux prefix's own layout has nothing to check on Windows.
constexpr const char* linuxLayoutOnly =
    "the Linux prefix's layout (dosdevices links, profile links, Z: as /); "
    "on Windows a prefix is an overlay of drive entries";

// A fresh folder for jdoe's prefix in the Linux layout; skipped on Windows.
class LinuxLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the tests built on this
        // class need no check of their own.
        if (testing_support::onWindows())
            GTEST_SKIP() << linuxLayoutOnly;
    }
    // jdoe's prefix in the folder, his Documents being `documents`.
    platform::Prefix open(const std::string& documents) const {
        // The prefix goes into a subfolder, so the home folders that the tests create beside it
        // lie outside the prefix, as a user's real folders would.
        return platform::Prefix::openOrCreate(folder.path() + "/p", {"jdoe", documents}).value();
    }
    testing_support::TempFolder folder;
};
// The two empty classes only give the tests separate suite names; the setup and the skip come from
// the base.
class PrefixLinks : public LinuxLayoutTest {};
class DefaultLayout : public LinuxLayoutTest {};

// Works on the shared test prefix and runs on both hosts, apart from the test that skips itself on
// Windows.
class PrefixTest : public testing::Test {
protected:
    TestPrefix t;
    std::string c() const { return t.driveC(); }
};

TEST_F(PrefixTest, ResolvesWindowsPathsTheWayWindowsReadsThem) {
    // One name is lower case and the other starts with a capital, so the rows below need case
    // ignored in both directions and the disk's spelling returned.
    makeHostFolder(c() + "/Users/alice/Documents");
    makeHostFolder(c() + "/Users/Bob");
    struct Row {
        const char* name;
        const char* windows;
        std::string host;
    };
    // In the dot row "." is dropped and ".." takes Bob away again, which leaves Users/alice. In
    // the last row ALICE is found on disk and becomes alice, while New Folder does not exist and
    // keeps the spelling it was given.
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
        // Stops here on an empty result, since the next line dereferences it.
        ASSERT_TRUE(resolved);
        EXPECT_EQ(hostSpelling(row.host), hostSpelling(*resolved));
    }
}

TEST_F(PrefixTest, PathsWithoutAMappedDriveResolveToNothing) {
    // In turn: a letter with no drive, a rooted path without a letter, a network share, a relative
    // path, an empty string, and a colon with no letter before it.
    for (const char* path :
         {"Q:\\Backups", "\\Backups", "\\\\server\\share", "Backups", "", ":\\"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(t.prefix.resolve(path));
    }
}

TEST_F(PrefixTest, HostFoldersMapBackToTheDeepestDrive) {
    if (testing_support::onWindows())
        GTEST_SKIP() << linuxLayoutOnly;
    const std::string data = t.folder.path() + "/data";
    makeHostFolder(data + "/Photos/2024");
    ASSERT_TRUE(t.prefix.mapDrive('E', data));
    ASSERT_TRUE(t.prefix.mapDrive('D', data)); // the same folder twice: D wins the tie
    // F: lies inside the folder that D: and E: share, so Photos/2024 is reachable through all of
    // them. The longest matching root wins, which gives F:\2024 and not D:\Photos\2024.
    ASSERT_TRUE(t.prefix.mapDrive('F', data + "/Photos"));
    // The host's root contains every absolute path, so Z: is the answer only when no deeper drive
    // matches.
    ASSERT_TRUE(t.prefix.mapDrive('Z', "/"));
    // A path equal to a drive's root keeps the backslash; "D:" alone would mean the current folder
    // on D: in Windows.
    EXPECT_EQ("D:\\", t.prefix.windowsPath(data));
    EXPECT_EQ("F:\\2024", t.prefix.windowsPath(data + "/Photos/2024"));
    EXPECT_EQ("C:\\Windows", t.prefix.windowsPath(c() + "/Windows"));
    EXPECT_EQ("Z:\\", t.prefix.windowsPath("/"));
    EXPECT_EQ("Z:\\usr\\bin", t.prefix.windowsPath("/usr/bin"));
}

TEST_F(PrefixLinks, AFolderBehindAProfileLinkIsNamedThroughTheLink) {
    // Documents is the folder the profile links to and Music has no link. The pair shows which
    // host folders get a C: name and which do not.
    const std::string home = folder.path() + "/home/jdoe";
    const std::string documents = home + "/Documents";
    testing_support::makeHostFolder(documents + "/Letters");
    testing_support::makeHostFolder(home + "/Music");
    platform::Prefix prefix = open(documents);
    // Holds one entry per drive, named by its lower-case letter and a colon. A host path that runs
    // through an entry shows on which drive the folder was found.
    const std::string devices = prefix.root() + "/dosdevices";
    struct Row {
        const char* name;
        std::string host;
        const char* windows;
    };
    // The first and third rows reach one folder by different host paths, and both must give the
    // same C: name. The Z: row goes through the entry for the host's root and then down to the
    // link's target, yet the profile link still wins over Z:.
    const Row rows[] = {
        {"through C:", devices + "/c:/Users/jdoe/Documents", "C:\\Users\\jdoe\\Documents"},
        {"below it, a trailing slash", devices + "/c:/Users/jdoe/Documents/Letters/",
         "C:\\Users\\jdoe\\Documents\\Letters"},
        {"the link's target", documents, "C:\\Users\\jdoe\\Documents"},
        {"below the target", documents + "/Letters", "C:\\Users\\jdoe\\Documents\\Letters"},
        {"through Z:", devices + "/z:" + documents + "/Letters",
         "C:\\Users\\jdoe\\Documents\\Letters"},
        {"a drive root", devices + "/c:", "C:\\"},
        {"the prefix's own drive_c", prefix.root() + "/drive_c/Windows", "C:\\Windows"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.windows, prefix.windowsPath(row.host));
    }
    // What only Z: reaches stays on Z:, whichever way it was found.
    std::string music = "Z:" + home + "/Music";
    std::replace(music.begin(), music.end(), '/', '\\');
    EXPECT_EQ(music, prefix.windowsPath(devices + "/z:" + home + "/Music"));
    EXPECT_EQ(music, prefix.windowsPath(home + "/Music"));
    EXPECT_EQ("Z:\\usr\\bin", prefix.windowsPath(devices + "/z:/usr/bin"));
    EXPECT_EQ("Z:\\usr\\bin", prefix.windowsPath("/usr/bin"));
    // Found on another drive, the folder keeps that drive.
    ASSERT_TRUE(prefix.mapDrive('H', home));
    // A path through the h: entry keeps H:, although the same folder also has a name on C:.
    EXPECT_EQ("H:\\Documents\\Letters", prefix.windowsPath(devices + "/h:/Documents/Letters"));
    // H: is deeper than the host's root, so Music, which was on Z: above, now belongs to H:.
    EXPECT_EQ("H:\\Music", prefix.windowsPath(home + "/Music"));
    // Given by its bare host path, Documents still goes to C:, so mapping H: does not take the
    // profile link's place.
    EXPECT_EQ("C:\\Users\\jdoe\\Documents", prefix.windowsPath(documents));
}

TEST_F(PrefixLinks, TheFolderDialogStartsAtTheDrivesAndOffersTheDocuments) {
    const std::string documents = folder.path() + "/home/jdoe/Documents";
    platform::Prefix prefix = open(documents);
    ASSERT_TRUE(prefix.mapDrive('D', folder.path()));
    const std::string devices = prefix.root() + "/dosdevices";
    // The prefix was opened for "jdoe"; the name is matched without regard to case, and the place
    // offered uses the profile's own spelling.
    const platform::Prefix::DialogPlaces places = prefix.folderDialogPlaces("JDoe");
    EXPECT_EQ(devices, places.start);
    // The order is part of the check: drives by letter first, then the user's documents.
    EXPECT_EQ((std::vector<std::string>{devices + "/c:", devices + "/d:", devices + "/z:",
                                        devices + "/c:/Users/jdoe/Documents"}),
              places.places);
    // A user without a profile gets the three drives and no documents entry.
    EXPECT_EQ(3u, prefix.folderDialogPlaces("nobody-here").places.size());
}

TEST_F(PrefixTest, TheSystemDriveIsASettingOfThePrefix) {
    EXPECT_EQ('C', t.prefix.systemDrive());
    ASSERT_TRUE(t.prefix.setSystemDrive('d'));
    // Opens the same folder a second time, so the letter has to come from what was stored there
    // and not from the object in memory. It was set as 'd' and is read back as 'D'.
    const platform::Prefix reopened =
        platform::Prefix::openOrCreate(t.folder.path() + "/prefix", {}).value();
    EXPECT_EQ('D', reopened.systemDrive());
}

TEST_F(DefaultLayout, LinksTheOwnersRealDocumentsAndMapsCAndZ) {
    const std::string documents = folder.path() + "/home/Documents";
    const platform::Prefix prefix = open(documents);
    // Written to the host folder after the prefix was opened and then read through C:, so the
    // profile must lead to the real folder; a copy made at opening would lack the note.
    testing_support::writeHostFile(documents + "/note.txt", "hi");
    EXPECT_EQ("hi", testing_support::readHostFile(
                        *prefix.resolve("C:\\Users\\Jdoe\\Documents\\note.txt")));
    EXPECT_TRUE(prefix.isMapped('C'));
    EXPECT_TRUE(prefix.isMapped('Z'));
    EXPECT_FALSE(prefix.isMapped('D'));
    // Compares just the last four characters, which leaves open how the host's root is spelled in
    // front of "/etc".
    EXPECT_EQ("/etc",
              prefix.resolve("Z:\\etc").value().substr(prefix.resolve("Z:\\etc")->size() - 4));
    for (const char* folderName : {"C:\\Windows", "C:\\Users\\Public"})
        EXPECT_TRUE(prefix.resolve(folderName)) << folderName;
}

} // namespace
