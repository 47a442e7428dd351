// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/path_names.h"
#include "metrics/tree_measure.h"
#include "support/host_files.h"
#include "support/no_dac.h"
#include "support/test_host.h"
#include "support/test_prefix.h"
#include "support/walks_apart.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using corvane::FolderMetrics;
using testing_support::makeHostFolder;
using testing_support::makeLink;
using testing_support::writeHostFile;

// A link the test needs, or the test skips where the system cannot make one.
#define LINK_OR_SKIP(link, target)                                                                 \
    do {                                                                                           \
        const testing_support::Made made = makeLink(link, target);                                 \
        if (made.unsupported())                                                                    \
            GTEST_SKIP() << made.why;                                                              \
        ASSERT_TRUE(made) << made.why;                                                             \
    } while (false)

struct Figures {
    int32_t files = 0;
    double bytes = 0;
    int32_t folders = 0;
    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f) {
    return out << f.files << " files, " << static_cast<uint64_t>(f.bytes) << " bytes, " << f.folders
               << " folders";
}

// Drive D is a fresh folder; each test lays out its tree there.
class FolderWalkTest : public testing::Test {
protected:
    testing_support::TestPrefix t;
    platform::FileFind find{t.prefix};
    std::string d = t.folder.path() + "/d";

    FolderWalkTest() {
        makeHostFolder(d);
        EXPECT_TRUE(t.prefix.mapDrive('D', d));
    }

    // Both walks one after the other, each listing every folder itself.
    Figures walkApart(const std::string& path, const std::string& pattern = "*.*") {
        FolderMetrics metrics;
        metrics.RootPath = corvane::QualifyPath(path);
        metrics.Pattern = pattern;
        metrics.Recurse = true;
        testing_support::CountFiles(find, metrics.RootPath, metrics);
        return {metrics.FileCount, metrics.TotalSize, testing_support::CountFolders(find, metrics)};
    }

    // Both walks in the one pass a panel makes, which must find what they find
    // apart.
    Figures measure(const std::string& path, const std::string& pattern = "*.*") {
        FolderMetrics metrics;
        metrics.RootPath = corvane::QualifyPath(path);
        metrics.Pattern = pattern;
        metrics.Recurse = true;
        const int32_t folders = corvane::MeasureTree(find, metrics, &corvane::TrimNullSpecific);
        const Figures together{metrics.FileCount, metrics.TotalSize, folders};
        EXPECT_EQ(walkApart(path, pattern), together) << path << " with " << pattern;
        return together;
    }

    void file(const std::string& relative, size_t size) {
        writeHostFile(d + "/" + relative, std::string(size, 'x'));
    }
};

TEST_F(FolderWalkTest, MeasuresTreesAsTheWalksDefineThem) {
    makeHostFolder(d + "/empty");
    file("docs/a.txt", 10);
    file("docs/sub/b.txt", 20);
    file("docs/.profile", 1000);
    file("docs/.config/settings", 500);
    makeHostFolder(d + "/docs/.config/deeper");
    struct Row {
        const char* name;
        const char* path;
        Figures expected;
    };
    const Row rows[] = {
        {"an empty folder", "D:\\empty", {0, 0, 0}},
        {"dot names: files skipped, .config counted as folders", "D:\\docs", {2, 30, 3}},
        {"with a trailing backslash", "D:\\docs\\", {2, 30, 3}},
        {"in another letter case", "d:\\DOCS", {2, 30, 3}},
        {"a drive root, which has no . or ..", "D:\\", {2, 30, 5}},
        {"a bare drive is its root", "D:", {2, 30, 5}},
        {"a file as the root", "D:\\docs\\a.txt", {0, 0, 0}},
        {"a missing root", "D:\\missing", {0, 0, 0}},
        {"a missing drive", "Q:\\", {0, 0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, measure(row.path)) << row.name;
}

TEST_F(FolderWalkTest, AddsTheFullSizeOfFilesAbove4GiB) {
    makeHostFolder(d + "/big");
    for (const auto& [name, size] :
         {std::pair{"three.img", 3LL << 30}, std::pair{"five.img", 5LL << 30}}) {
        testing_support::makeHostFile(d + "/big/" + name, static_cast<uint64_t>(size));
    }
    EXPECT_EQ((Figures{2, 8.0 * 1073741824.0, 0}), measure("D:\\big"));
}

TEST_F(FolderWalkTest, CountsHiddenAndSystemFilesLikeAnyOther) {
    file("h/desktop.ini", 7);
    // Hidden, system and read-only: the file of the tree that the walks are
    // likeliest to pass over.
    ASSERT_TRUE(testing_support::setDosAttributes(d + "/h/desktop.ini", 0x27));
    EXPECT_EQ((Figures{1, 7, 0}), measure("D:\\h"));
}

TEST_F(FolderWalkTest, AnUnreadableSubfolderCountsAsAFolderAndAddsNothingBelowIt) {
    file("r/open.txt", 5);
    file("r/locked/secret.txt", 50);
    makeHostFolder(d + "/r/locked/inner");
    testing_support::Made made;
    const auto held = testing_support::makeUnreadable(d + "/r/locked", made);
    ASSERT_TRUE(made) << made.why;
    const std::string seen = testing_support::runWithoutDacOverride([this] {
        const Figures f = measure("D:\\r");
        return std::to_string(f.files) + "/" + std::to_string(static_cast<int>(f.bytes)) + "/" +
               std::to_string(f.folders);
    });
    EXPECT_EQ("1/5/1", seen);
}

TEST_F(FolderWalkTest, LinksBackUpTheTreeEndPromptly) {
    file("c/a/one.txt", 1);
    file("c/b/two.txt", 2);
    LINK_OR_SKIP(d + "/c/a/up", "..");
    EXPECT_EQ((Figures{2, 3, 3}), measure("D:\\c")) << "one link: a, a\\up (not entered), b";
    LINK_OR_SKIP(d + "/c/b/top", "..");
    EXPECT_EQ((Figures{2, 3, 4}), measure("D:\\c")) << "two links: each counted, neither entered";
}

TEST_F(FolderWalkTest, LinksThatFormNoCycleAreWalkedLikeFolders) {
    file("elsewhere/x.txt", 4);
    makeHostFolder(d + "/l");
    LINK_OR_SKIP(d + "/l/shortcut", "../elsewhere");
    EXPECT_EQ((Figures{1, 4, 1}), measure("D:\\l"));
}

TEST_F(FolderWalkTest, FoldersReachedByManyPathsAreEnteredOnceEach) {
    // Two links from each level to the next: 2^20 paths lead to the deepest
    // folder, as the links of /sys do to its folders.
    constexpr int levels = 20;
    for (int i = 0; i <= levels; ++i)
        file("m/l" + std::to_string(i) + "/f.txt", 1);
    for (int i = 0; i < levels; ++i) {
        for (const char* link : {"a", "b"}) {
            const std::string at = d + "/m/l" + std::to_string(i) + "/" + link;
            LINK_OR_SKIP(at, "../l" + std::to_string(i + 1));
        }
    }
    int listings = 0;
    find.setSearchObserver([&](std::string_view) { ++listings; });
    int ticks = 0;
    FolderMetrics metrics;
    metrics.RootPath = "D:\\m\\l0\\";
    metrics.Pattern = "*.*";
    metrics.Recurse = true;
    testing_support::CountFiles(find, metrics.RootPath, metrics, [&] { ++ticks; });
    const int32_t folders = testing_support::CountFolders(find, metrics, [&] { ++ticks; });
    EXPECT_EQ((Figures{levels + 1, levels + 1, 2 * levels}),
              (Figures{metrics.FileCount, metrics.TotalSize, folders}))
        << "each file once; each link a folder where it stands";
    // A listing of a folder already entered is opened and let go, never walked.
    EXPECT_LE(listings, 2 * (3 * levels + 1));
    EXPECT_EQ(2 * (levels + 1), ticks) << "told of each folder each walk entered";
}

TEST_F(FolderWalkTest, OnePassKeepsEachWalksOwnAccountOfTheFoldersItEntered) {
    // Links that reach plain folders from dot folders and back: the folder walk
    // enters a plain folder through a dot folder, where the content walk does
    // not go, and must not keep the content walk out of it when the listing
    // meets the dot folder first. Eight such pairs, so that the listing order
    // puts a dot folder first in some of them.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        file("p/plain" + n + "/x.txt", 3);
        makeHostFolder(d + "/p/.dot" + n);
        LINK_OR_SKIP(d + "/p/.dot" + n + "/into", "../plain" + n);
    }
    file("p/plain0/sub/y.txt", 4);
    file("p/.dot0/z.txt", 5);
    LINK_OR_SKIP(d + "/p/plain0/back", "../.dot0");
    LINK_OR_SKIP(d + "/p/plain0/sub/.up", "..");
    // Files: eight x.txt, y.txt, and z.txt through the link back. Folders: the
    // sixteen below p, the eight links into, sub, back and .up.
    EXPECT_EQ((Figures{10, 33, 27}), measure("D:\\p"));
    struct Row {
        const char* pattern;
        int32_t folders;
    };
    // The pattern is the folder walk's alone: files are counted whatever it is.
    for (const Row& row : {Row{"*", 27}, Row{"plain*", 8}, Row{"?dot*", 8}, Row{"none", 0}})
        EXPECT_EQ((Figures{10, 33, row.folders}), measure("D:\\p", row.pattern)) << row.pattern;
}

TEST_F(FolderWalkTest, OnePassListsEachFolderOnce) {
    file("q/a/one.txt", 1);
    file("q/.b/two.txt", 2);
    LINK_OR_SKIP(d + "/q/a/again", "../.b");
    int listings = 0;
    find.setSearchObserver([&](std::string_view) { ++listings; });
    int ticks = 0;
    FolderMetrics metrics;
    metrics.RootPath = "D:\\q\\";
    metrics.Pattern = "*.*";
    metrics.Recurse = true;
    EXPECT_EQ(3, corvane::MeasureTree(find, metrics, &corvane::TrimNullUser, [&] { ++ticks; }));
    EXPECT_EQ(2, metrics.FileCount);
    EXPECT_EQ(4, listings) << "q, a, .b and the link again, each opened once";
    // .b is told of twice when the folder walk meets it before the content walk
    // does, through the link.
    EXPECT_GE(ticks, 3) << "q, a and .b";
    EXPECT_LE(ticks, 4) << "q and a once for both walks";
}

TEST_F(FolderWalkTest, KernelFileSystemsCountAsFoldersAndAreNotEntered) {
    if (testing_support::onWindows() || !std::filesystem::exists("/proc/self"))
        GTEST_SKIP() << "no /proc on this machine";
    file("k/a.txt", 7);
    LINK_OR_SKIP(d + "/k/proc", "/proc");
    LINK_OR_SKIP(d + "/k/sys", "/sys");
    EXPECT_EQ((Figures{1, 7, 2}), measure("D:\\k"));
    EXPECT_EQ((Figures{0, 0, 0}), measure("D:\\k\\proc"));
    EXPECT_EQ((Figures{0, 0, 0}), measure("D:\\k\\sys\\kernel"));
}

TEST_F(FolderWalkTest, WithoutRecurseOnlyTheRootIsExamined) {
    file("n/top.txt", 3);
    file("n/sub/deep.txt", 30);
    makeHostFolder(d + "/n/sub/deeper");
    FolderMetrics metrics;
    metrics.RootPath = "D:\\n\\";
    metrics.Pattern = "*.*";
    testing_support::CountFiles(find, metrics.RootPath, metrics);
    EXPECT_EQ(1, metrics.FileCount);
    EXPECT_EQ(3, metrics.TotalSize);
    EXPECT_EQ(1, testing_support::CountFolders(find, metrics));
}

TEST(PathNames, QualifyAndTrimAsThePanelsNeed) {
    EXPECT_EQ("C:\\Data\\", corvane::QualifyPathDestination("C:\\Data"));
    EXPECT_EQ("C:\\Data\\", corvane::QualifyPathUser("C:\\Data\\"));
    EXPECT_EQ("D:/x\\", corvane::QualifyPathSpecific("D:/x"));
    EXPECT_EQ("\\", corvane::QualifyPath(""));
    EXPECT_EQ("ab", corvane::TrimNullUser(std::string("ab\0cd", 5)));
    EXPECT_EQ("abc", corvane::TrimNullDestination("abc"));
    EXPECT_EQ("", corvane::TrimNullSpecific(""));
}

} // namespace
