// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/temp_folder.h"
#include "ziptool/scan/scan.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using testing_support::makeHostFolder;
using testing_support::TempFolder;
using testing_support::writeHostFile;

std::vector<std::string> pathsOf(const ziptool::Scan& scan) {
    std::vector<std::string> paths;
    ziptool::SourceList::Reader reader(scan.entries);
    while (const std::optional<ziptool::SourceEntry> entry = reader.next())
        paths.emplace_back(entry->path);
    EXPECT_FALSE(reader.error());
    return paths;
}

// A tree as the test makes it: a folder's names, in byte order, each a file
// (no children) or a folder.
struct Tree {
    std::map<std::string, Tree> folders;
    std::vector<std::string> files;
};

void make(const std::string& host, const Tree& tree) {
    makeHostFolder(host);
    for (const std::string& file : tree.files)
        writeHostFile(host + "/" + file, file);
    for (const auto& [name, below] : tree.folders)
        make(host + "/" + name, below);
}

// The walk's order: a folder's names in byte order, a folder's own entry only
// when it holds nothing.
void expected(const std::string& relative, const Tree& tree, std::vector<std::string>& out) {
    std::map<std::string, const Tree*> names;
    for (const std::string& file : tree.files)
        names.emplace(file, nullptr);
    for (const auto& [name, below] : tree.folders)
        names.emplace(name, &below);
    if (names.empty() && !relative.empty())
        out.push_back(relative);
    for (const auto& [name, below] : names) {
        if (below == nullptr)
            out.push_back(relative + name);
        else
            expected(relative + name + "/", *below, out);
    }
}

// Folders listed ahead of the walk on other threads come back in the walk's
// own order, each once, however wide and deep the tree: the next folder the
// walk enters may be one a thread has not begun, is listing or has listed.
TEST(FolderLookaheadTest, AWideAndDeepTreeComesInTheWalksOrder) {
    Tree tree;
    for (int top = 0; top < 40; ++top) {
        Tree& group = tree.folders[(top % 2 ? "Group " : "group ") + std::to_string(top)];
        for (int sub = 0; sub < 25; ++sub) {
            Tree& folder = group.folders["f" + std::to_string(sub)];
            for (int file = 0; file < sub % 4; ++file)
                folder.files.push_back("doc " + std::to_string(file) + ".txt");
        }
        group.files.push_back("notes.txt");
        Tree* deep = &group.folders["deep"];
        for (int level = 0; level < 8; ++level)
            deep = &deep->folders["level " + std::to_string(level)];
        deep->files.push_back("bottom.txt");
    }
    tree.files = {"A.txt", "z.txt"};
    const TempFolder root;
    make(root.path() + "/source", tree);
    std::vector<std::string> want;
    expected("", tree, want);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const ziptool::Scan scan =
            ziptool::scanSource(root.path() + "/source", "*", true, true, {});
        EXPECT_TRUE(scan.skipped.empty());
        EXPECT_EQ(want, pathsOf(scan));
    }
}

// Each folder listed ahead holds a descriptor until the walk takes it: a
// folder of thousands of folders is listed ahead only as far as the
// descriptors allow, and the walk takes every one of them.
TEST(FolderLookaheadTest, AFolderOfThousandsOfFoldersIsWalkedWithFewDescriptors) {
    const TempFolder root;
    const std::string source = root.path() + "/source";
    constexpr int folders = 3000;
    for (int i = 0; i < folders; ++i)
        writeHostFile(source + "/" + std::to_string(10000 + i) + "/a.txt", "a");
    rlimit old{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &old));
    rlimit few = old;
    few.rlim_cur = 64;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &few));
    const ziptool::Scan scan = ziptool::scanSource(source, "*", true, true, {});
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &old));
    for (const ziptool::Skipped& skipped : scan.skipped)
        ADD_FAILURE() << skipped.hostPath << ": " << skipped.reason;
    const std::vector<std::string> paths = pathsOf(scan);
    ASSERT_EQ(static_cast<size_t>(folders), paths.size());
    EXPECT_EQ("10000/a.txt", paths.front());
    EXPECT_EQ("12999/a.txt", paths.back());
}

} // namespace
