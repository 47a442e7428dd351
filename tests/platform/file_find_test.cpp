// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_find.h"
#include "support/host_files.h"
#include "support/test_host.h"
#include "support/test_prefix.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

using platform::FileFind;
using platform::FindDetail;
using platform::FindHandle;
using platform::WIN32_FIND_DATA;
namespace Attribute = platform::FileAttribute;
using testing_support::makeHostFolder;
using testing_support::writeHostFile;

// The name in an entry's fixed field, cut before its NUL.
std::string fileName(const WIN32_FIND_DATA& data) {
    const auto end = std::find(data.cFileName.begin(), data.cFileName.end(), '\0');
    return std::string(data.cFileName.begin(), end);
}

class FileFindTest : public testing::Test {
protected:
    testing_support::TestPrefix t;
    FileFind find{t.prefix};

    // Every entry a search reports, by name.
    std::map<std::string, WIN32_FIND_DATA> list(const std::string& searchText,
                                                FindDetail detail = FindDetail::Standard) {
        std::map<std::string, WIN32_FIND_DATA> entries;
        WIN32_FIND_DATA data;
        platform::FindHandle search = find.FindFirst(searchText, data, detail);
        if (!search.valid())
            return entries;
        do {
            entries[fileName(data)] = data;
        } while (find.FindNext(search, data));
        return entries;
    }

    std::string c(const std::string& rest) const { return t.driveC() + "/" + rest; }
};

TEST_F(FileFindTest, ReportsDotEntriesEverywhereButADriveRoot) {
    const std::string data = t.folder.path() + "/d";
    makeHostFolder(data + "/sub");
    ASSERT_TRUE(t.prefix.mapDrive('D', data));
    const auto root = list("D:\\*.*");
    EXPECT_EQ(1u, root.size());
    EXPECT_TRUE(root.count("sub"));
    const auto sub = list("D:\\sub\\*.*");
    EXPECT_EQ(2u, sub.size());
    EXPECT_TRUE(sub.count(".") && sub.count(".."));
    EXPECT_EQ(Attribute::Directory, sub.at(".").dwFileAttributes);
}

TEST_F(FileFindTest, SplitsSizesAbove4GiBIntoHighAndLowHalves) {
    testing_support::makeHostFile(c("big/disk.img"), 5LL << 30); // sparse: takes no space
    const auto entries = list("C:\\big\\*.*");
    const WIN32_FIND_DATA& image = entries.at("disk.img");
    EXPECT_EQ(1u, image.nFileSizeHigh);
    EXPECT_EQ(1u << 30, image.nFileSizeLow);
}

// Plain Windows paths end at 260 characters; a folder deep below Documents
// does not, and neither does its search, from the drive or from its parent.
TEST_F(FileFindTest, ASearchTextPastTwoHundredAndSixtyCharactersIsOpened) {
    const std::string level(100, 'a');
    makeHostFolder(c(level + "/" + level + "/" + level));
    writeHostFile(c(level + "/" + level + "/" + level + "/deep.txt"), "deep");
    const std::string folder = "C:\\" + level + "\\" + level + "\\" + level;
    ASSERT_GT(folder.size() + 4, 300u);
    EXPECT_TRUE(list(folder + "\\*.*").count("deep.txt"));

    WIN32_FIND_DATA data;
    const FindHandle above = find.FindFirst("C:\\" + level + "\\" + level + "\\*.*", data);
    ASSERT_TRUE(above.valid());
    FindHandle below = find.FindFirstBelow(above, folder + "\\*.txt", data);
    ASSERT_TRUE(below.valid());
    EXPECT_EQ("deep.txt", fileName(data));
}

// OneDrive's online-only placeholders and files moved to other storage show
// these bits in the listing. Wine keeps none of them (they read back as 0), so
// the decision is tested on the attribute words themselves.
TEST(OnlineOnlyFiles, AreToldByTheAttributesTheListingShows) {
    const struct {
        uint32_t attributes;
        bool onlineOnly;
    } cases[] = {
        {0x20, false},       // archive: an ordinary file
        {0x10, false},       // a folder
        {0x420, false},      // a link: opened to follow it
        {0x00401420, true},  // a placeholder: recall on data access, offline, reparse
        {0x00400020, true},  // recall on data access alone
        {0x00040010, true},  // a folder whose listing is fetched when opened
        {0x00001020, true},  // offline: moved to other storage
        {0x00080020, false}, // pinned: kept on this computer
        {0x00100020, false}, // unpinned, but still here until it is freed
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.attributes);
        EXPECT_EQ(each.onlineOnly, platform::isOnlineOnly(each.attributes));
    }
}

TEST_F(FileFindTest, ReportsAttributesAsACompatibilityLayerDoes) {
    if (testing_support::onWindows())
        GTEST_SKIP() << "how the prefix derives attributes from Linux files and links; Windows "
                        "keeps its own";
    makeHostFolder(c("a/folder"));
    writeHostFile(c("a/plain.txt"), "x");
    writeHostFile(c("a/.profile"), "x");
    writeHostFile(c("a/locked.txt"), "x");
    std::filesystem::permissions(c("a/locked.txt"),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(testing_support::makeLink(c("a/linked"), "folder"));
    ASSERT_TRUE(testing_support::makeLink(c("a/broken"), "nowhere"));
    const auto entries = list("C:\\a\\*.*");
    EXPECT_EQ(Attribute::Archive, entries.at("plain.txt").dwFileAttributes);
    EXPECT_EQ(Attribute::Archive | Attribute::Hidden, entries.at(".profile").dwFileAttributes);
    EXPECT_EQ(Attribute::Archive | Attribute::ReadOnly, entries.at("locked.txt").dwFileAttributes);
    EXPECT_EQ(Attribute::Directory, entries.at("folder").dwFileAttributes);
    EXPECT_EQ(Attribute::Directory | Attribute::ReparsePoint,
              entries.at("linked").dwFileAttributes);
    EXPECT_FALSE(entries.count("broken"));
}

TEST_F(FileFindTest, TakesDosAttributesFromTheExtendedAttributeWhenAsked) {
    writeHostFile(c("u/desktop.ini"), "x");
    writeHostFile(c("u/normal.dat"), "x");
    for (const auto& [name, attributes] :
         {std::pair{"u/desktop.ini", 0x26u}, {"u/normal.dat", 0x80u}}) {
        const testing_support::Made made = testing_support::setDosAttributes(c(name), attributes);
        if (!made)
            GTEST_SKIP() << made.why;
    }
    const auto withDos = list("C:\\u\\*.*", FindDetail::WithDosAttributes);
    EXPECT_EQ(Attribute::Hidden | Attribute::System | Attribute::Archive,
              withDos.at("desktop.ini").dwFileAttributes);
    EXPECT_EQ(Attribute::Normal, withDos.at("normal.dat").dwFileAttributes);
    if (testing_support::onWindows())
        return; // Windows reports its attributes with every entry.
    // Without asking, nothing reads extended attributes.
    EXPECT_EQ(Attribute::Archive, list("C:\\u\\*.*").at("normal.dat").dwFileAttributes);
}

TEST_F(FileFindTest, MatchesPatternsWithWindowsMeaning) {
    // Windows takes no "*" in a name; only Linux files can hold one.
    const bool starNames = !testing_support::onWindows();
    for (const char* name : {"Report.TXT", "notes.txt", "README", "abc", "a.b.c", "*x.txt"})
        if (starNames || std::string_view(name) != "*x.txt")
            writeHostFile(c("p/") + name, "");
    struct Row {
        const char* pattern;
        std::vector<std::string> names; // without "." and ".."
    };
    const Row rows[] = {
        {"*.*", {"*x.txt", "README", "Report.TXT", "a.b.c", "abc", "notes.txt"}},
        {"*", {"*x.txt", "README", "Report.TXT", "a.b.c", "abc", "notes.txt"}},
        {"*.txt", {"*x.txt", "Report.TXT", "notes.txt"}}, // a "*" in a name is a character
        {"*x.*", {"*x.txt"}},
        {"a?c", {"abc"}},
        {"readme", {"README"}},
        {"readme.*", {"README"}},
        {"nothing*", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        std::vector<std::string> names;
        for (const auto& [name, data] : list(std::string("C:\\P\\") + row.pattern))
            if (name != "." && name != "..")
                names.push_back(name);
        std::vector<std::string> expected = row.names;
        if (!starNames)
            std::erase(expected, "*x.txt");
        EXPECT_EQ(expected, names);
    }
}

TEST_F(FileFindTest, FindsASingleFileOrFolderByItsPath) {
    writeHostFile(c("Program Files/WinZip/wzzip.exe"), "");
    WIN32_FIND_DATA data;
    EXPECT_TRUE(find.FindFirst("c:\\program files\\winzip\\WZZIP.EXE", data).valid());
    EXPECT_EQ("wzzip.exe", fileName(data));
    EXPECT_TRUE(find.FindFirst("C:\\Program Files\\WinZip", data).valid());
    EXPECT_FALSE(find.FindFirst("C:\\Program Files\\WinZip\\winzip32.exe", data).valid());
    EXPECT_FALSE(find.FindFirst("Q:\\anything\\*.*", data).valid());
}

} // namespace
