// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/temp_folder.h"
#include "ziptool/disk/archive_place.h"
#include "ziptool/scan/scan_walk.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using ziptool::Decision;

// Folders held in memory, each listing its entries in the order given and
// deciding each as its row says: what the walk does apart from any system.
struct MemoryFolders {
    using Place = std::string; // the folder's path below the source, as relative
    struct Child {
        std::string name;
        Decision decision;
    };
    struct Listed {
        int64_t mtime = 0;
        std::vector<Child> children;
    };

    std::optional<Listed> open(const Place& place, const std::string& relative) {
        opened.push_back(relative);
        const auto found = folders.find(place);
        if (found == folders.end())
            return std::nullopt; // unreadable: the system has said why
        return found->second;
    }
    Decision look(const Listed&, const Child& child, const std::string&) { return child.decision; }
    Place below(const Listed&, const Child& child) const { return child.name; }

    std::map<std::string, Listed> folders;
    std::vector<std::string> opened;
};

// The scan's entries as its list hands them out, each path its own.
struct Kept {
    std::string path;
    ziptool::SourceEntry entry;
};
std::vector<Kept> keptOf(const ziptool::Scan& scan) {
    std::vector<Kept> kept;
    ziptool::SourceList::Reader reader(scan.entries);
    while (const std::optional<ziptool::SourceEntry> entry = reader.next())
        kept.push_back({entry->path, *entry});
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(scan.entries.size(), kept.size());
    return kept;
}

// "path|name" of each entry, a folder's path ending in "/".
std::vector<std::string> entriesOf(const ziptool::Scan& scan) {
    std::vector<std::string> entries;
    for (const Kept& kept : keptOf(scan))
        entries.push_back(kept.path + "|" + (kept.path.c_str() + kept.entry.nameStart));
    return entries;
}

const Decision file = Decision::file(3, 100);
const Decision folder = Decision::enter();

TEST(ScanWalkTest, TakesEachFolderInNameOrderAndKeepsWhatHoldsNothing) {
    struct Row {
        const char* what;
        bool paths;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {"with paths",
         true,
         {"B.txt|B.txt", "a.txt|a.txt", "empty/|empty/", "linked/|linked/", "sub/c.txt|sub/c.txt",
          "sub/d.txt|sub/d.txt", "unread/|unread/"}},
        {"bare names", false, {"B.txt|B.txt", "a.txt|a.txt", "sub/c.txt|c.txt", "sub/d.txt|d.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryFolders folders;
        // Listed out of order; "B" sorts before "a" by its bytes.
        folders.folders[""] = {1,
                               {{"sub", folder},
                                {"a.txt", file},
                                {"fifo", Decision::leave()},
                                {"linked", Decision::keepEmpty(7)},
                                {"B.txt", file},
                                {"empty", folder},
                                {"unread", Decision::keepEmpty(9)}}};
        folders.folders["sub"] = {2, {{"d.txt", file}, {"c.txt", file}}};
        folders.folders["empty"] = {5, {}};
        ziptool::ScanWalk walk("/source", "*", true, row.paths);
        walk.walk(folders, "", "");
        const ziptool::Scan scan = walk.take();
        EXPECT_EQ(row.entries, entriesOf(scan));
        EXPECT_EQ((std::vector<std::string>{"", "empty/", "sub/"}), folders.opened);
    }
}

TEST(ScanWalkTest, KeepsEachFileAndEmptyFolderAsTheSystemFoundIt) {
    MemoryFolders folders;
    folders.folders[""] = {1,
                           {{"old", Decision::keepEmpty(7)},
                            {"link.txt", Decision::file(uint64_t{5} << 32, -2, true)},
                            {"plain.txt", Decision::file(0, 42)}}};
    ziptool::ScanWalk walk("/source", "*", true, true);
    walk.walk(folders, "", "");
    const ziptool::Scan scan = walk.take();
    const std::vector<Kept> kept = keptOf(scan);
    ASSERT_EQ(3u, kept.size());
    const ziptool::SourceEntry& link = kept[0].entry;
    EXPECT_EQ("link.txt", kept[0].path);
    EXPECT_EQ(uint64_t{5} << 32, link.size);
    EXPECT_EQ(-2, link.mtime);
    EXPECT_TRUE(link.viaLink);
    EXPECT_FALSE(link.folder);
    const ziptool::SourceEntry& old = kept[1].entry;
    EXPECT_EQ("old/", kept[1].path);
    EXPECT_TRUE(old.folder);
    EXPECT_EQ(7, old.mtime);
    EXPECT_EQ(0u, old.size);
    EXPECT_FALSE(kept[2].entry.viaLink);
    EXPECT_EQ(42, kept[2].entry.mtime);
    EXPECT_EQ("/source", scan.root);
}

// The source folder itself, empty or unreadable, is no entry: the archive
// would hold a folder with no name.
TEST(ScanWalkTest, TheSourceFolderIsNeverAnEntry) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "empty" : "unreadable");
        MemoryFolders folders;
        if (readable)
            folders.folders[""] = {1, {}};
        ziptool::ScanWalk walk("/source", "*", true, true);
        walk.walk(folders, "", "");
        walk.keepEmpty("", 1);
        EXPECT_TRUE(walk.take().entries.empty());
    }
}

// A list larger than what stays in memory goes through its scratch file and
// comes back whole and in order; a scratch file that cannot be made fails the
// scan, rather than leaving files out unsaid.
TEST(ScanWalkTest, AListLargerThanMemoryGoesThroughItsFileOrFailsTheScan) {
    constexpr int files = 40000; // some 2 MiB of records
    MemoryFolders folders;
    for (int i = 0; i < files; ++i)
        folders.folders[""].children.push_back(
            {"message " + std::to_string(100000 + i) + ".eml", Decision::file(i, 1700000000 + i)});
    const testing_support::TempFolder scratch;
    const ziptool::ArchivePlace beside(scratch.path() + "/a.zip", "C:\\a.zip");
    struct Row {
        const char* what;
        ziptool::Spool::MakeFile makeFile;
        bool kept;
    };
    const Row rows[] = {
        {"a scratch file", [&beside] { return beside.createTemporary(); }, true},
        {"none can be made",
         [] { return platform::Result<ziptool::TemporaryArchive>(platform::Error{"no room"}); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ziptool::ScanWalk walk("/source", "*", true, true, row.makeFile, "Cannot keep the list");
        walk.walk(folders, "", "");
        const ziptool::Scan scan = walk.take();
        if (!row.kept) {
            ASSERT_TRUE(scan.failure);
            EXPECT_EQ("no room", scan.failure->text);
            continue;
        }
        ASSERT_FALSE(scan.failure) << scan.failure->text;
        const std::vector<Kept> kept = keptOf(scan);
        ASSERT_EQ(static_cast<size_t>(files), kept.size());
        for (int i = 0; i < files; i += 997) {
            EXPECT_EQ("message " + std::to_string(100000 + i) + ".eml", kept[i].path);
            EXPECT_EQ(static_cast<uint64_t>(i), kept[i].entry.size);
            EXPECT_EQ(1700000000 + i, kept[i].entry.mtime);
        }
    }
}

} // namespace
