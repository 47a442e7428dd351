// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_system.h"
#include "platform/replacement_name.h"
#include "support/file_size_limit.h"
#include "support/host_files.h"
#include "support/test_host.h"
#include "support/test_prefix.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::FileSystem;
using testing_support::readHostFile;
using testing_support::writeHostFile;

// Checks text reading, saving, path building and folder tests by working on both sides of a path.
// Setup writes host files directly under drive C, the code under test is given Windows paths, and
// the outcome is mostly read back from the host side, so a wrong lookup cannot hide itself. The
// save tests follow one order: create the writer, write a line, close it, and then compare the
// file's content and, where it matters, the names left in its folder. Each test gets its own
// fixture object, so no test depends on files another one wrote.
class FileSystemTest : public testing::Test {
protected:
    testing_support::TestPrefix t;
    // Must stay below t: members are initialised in the order they are declared, and this one is
    // built from t.prefix.
    FileSystem files{t.prefix};
    // Gives the host path with the spelling used on disk. The tests then open c("s/settings.txt")
    // as C:\S\settings.txt, so the lookup also has to ignore letter case.
    std::string c(const std::string& rest) const { return t.driveC() + "/" + rest; }

    // Yields the name that a given attempt of this very process would use, so a test can occupy
    // that name before the save gets to it.
    static std::string replacement(const std::string& path, int attempt) {
        return platform::replacementName(path, testing_support::currentProcessId(), attempt);
    }

    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        // The iterator leaves out "." and ".." but gives the entries in no fixed order, hence the
        // sort before lists are compared.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Asks for the end before each read, so an empty file gives an empty list and not one empty
    // line. Each call writes the same file anew.
    std::vector<std::string> readLines(const std::string& content) {
        writeHostFile(c("lines.txt"), content);
        platform::TextReader reader = files.OpenTextFile("C:\\lines.txt").value();
        std::vector<std::string> lines;
        while (!reader.AtEndOfStream())
            lines.push_back(reader.ReadLine());
        return lines;
    }
};

TEST_F(FileSystemTest, ReadsLinesTheWayTheTextStreamDoes) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Lines{}, readLines(""));
    EXPECT_EQ(Lines{"D:\\A"}, readLines("D:\\A"));
    EXPECT_EQ(Lines{"D:\\A"}, readLines("D:\\A\r\n"));
    EXPECT_EQ((Lines{"D:\\A", "D:\\B"}), readLines("D:\\A\r\nD:\\B\n"));
    // The second CR LF ends a line of its own, which is empty; two line ends give two lines.
    EXPECT_EQ((Lines{"D:\\A", ""}), readLines("D:\\A\r\n\r\n"));
    // LF alone ends a line and takes at most one CR before it. The CR inside "a\rb" is text, and
    // of the two in "c\r\r\n" the first stays.
    EXPECT_EQ((Lines{"a\rb", "c\r"}), readLines("a\rb\nc\r\r\n"));
}

TEST_F(FileSystemTest, WritesWholeLinesEndingInCrLfAndReplacesTheOldFile) {
    writeHostFile(c("s/settings.txt"), "old\r\nlines\r\n");
    platform::TextWriter writer = files.CreateTextFile("C:\\S\\settings.txt").value();
    // The two trailing spaces must reach the file; a writer that trimmed lines would fail below.
    writer.WriteLine("D:\\Backups  ");
    EXPECT_EQ("old\r\nlines\r\n", readHostFile(c("s/settings.txt")))
        << "nothing lands before Close";
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ("D:\\Backups  \r\n", readHostFile(c("s/settings.txt")));
}

TEST_F(FileSystemTest, AFailedWriteLeavesTheOldFileAsItWas) {
    if (const std::string why = testing_support::FileSizeLimit::unsupported(); !why.empty())
        GTEST_SKIP() << why;
    writeHostFile(c("s/settings.txt"), "kept\r\n");
    platform::TextWriter writer = files.CreateTextFile("C:\\S\\settings.txt").value();
    writer.WriteLine("a destination far longer than the files may grow");
    // Held in an optional so that it can be lifted straight after Close, before the checks read
    // files again. The limit is too small for the line written above.
    std::optional<testing_support::FileSizeLimit> limit(std::in_place, 8);
    const platform::Status closed = writer.Close();
    limit.reset();
    ASSERT_FALSE(closed);
    // The error has to name the file as the caller spelled it, not by its host path.
    EXPECT_NE(std::string::npos, closed.error().text.find("C:\\S\\settings.txt"));
    EXPECT_EQ("kept\r\n", readHostFile(c("s/settings.txt")));
    EXPECT_EQ(std::vector<std::string>{"settings.txt"}, namesIn(c("s")))
        << "no temporary file is left";
}

// A standard user may change the settings file in Program Files but add no
// file beside it: the save must then go through the file itself.
TEST_F(FileSystemTest, WritesThroughTheFileWhereNoFileMayBeAddedBesideIt) {
    writeHostFile(c("s/settings.txt"), "a longer, older destination\r\n");
    if (const testing_support::Made denied = testing_support::denyNewFiles(c("s"));
        denied.unsupported())
        GTEST_SKIP() << denied.why;
    else
        ASSERT_TRUE(denied) << denied.why;
    platform::TextWriter writer = files.CreateTextFile("C:\\S\\settings.txt").value();
    writer.WriteLine("D:\\Zips");
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ("D:\\Zips\r\n", readHostFile(c("s/settings.txt")));
    EXPECT_EQ(std::vector<std::string>{"settings.txt"}, namesIn(c("s")));
}

// The settings file's folder may be shared: a save opens no name someone left
// beside the file, follows no link, and removes nothing it did not make.
TEST_F(FileSystemTest, ASaveOpensNoNameSomeoneLeftBesideTheFile) {
    writeHostFile(c("s/settings.txt"), "old\r\n");
    writeHostFile(c("victim.txt"), "victim\r\n");
    // Attempts 0 and 1 are both occupied, by a plain file and by a link. A save that opened either
    // name would change "theirs" or the victim's text.
    writeHostFile(c("s/" + replacement("settings.txt", 0)), "theirs\r\n");
    const testing_support::Made link =
        testing_support::makeLink(c("s/" + replacement("settings.txt", 1)), c("victim.txt"));
    platform::TextWriter writer = files.CreateTextFile("C:\\S\\settings.txt").value();
    writer.WriteLine("D:\\Zips");
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ("D:\\Zips\r\n", readHostFile(c("s/settings.txt")));
    EXPECT_EQ("theirs\r\n", readHostFile(c("s/" + replacement("settings.txt", 0))));
    EXPECT_EQ("victim\r\n", readHostFile(c("victim.txt")));
    // Making the link may fail on a host, and then only attempt 0 is covered. With it the folder
    // holds the settings file, the plain file and the link.
    if (link) {
        EXPECT_EQ(3U, namesIn(c("s")).size()) << "the link is left where it was";
    }
}

TEST_F(FileSystemTest, BuildsPathsWithOneBackslash) {
    struct Row {
        const char* path;
        const char* name;
        const char* joined;
    };
    // A backslash is added when neither side has one and dropped when both do: "D:\A\" and "\B"
    // give "D:\A\B". An empty path adds none in front, while an empty name still leaves one at the
    // end.
    const Row rows[] = {
        {"D:", "\\", "D:\\"},
        {"D:\\", "Backups", "D:\\Backups"},
        {"D:\\Backups", "2011", "D:\\Backups\\2011"},
        {"D:\\Backups", "", "D:\\Backups\\"},
        {"", "x", "x"},
        {"D:\\A\\", "\\B", "D:\\A\\B"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.joined, FileSystem::BuildPath(row.path, row.name))
            << row.path << " + " << row.name;
}

TEST_F(FileSystemTest, MakesEveryMissingFolderUpToTheLastBackslash) {
    ASSERT_TRUE(files.MakeSureDirectoryPathExists("C:\\Program Files\\Corvane\\Deep\\file.txt"));
    EXPECT_TRUE(files.FolderExists("C:\\Program Files\\Corvane\\Deep"));
    // What follows the last backslash counts as a file name, so no folder of that name may appear.
    EXPECT_FALSE(files.FolderExists("C:\\Program Files\\Corvane\\Deep\\file.txt"));
    EXPECT_FALSE(files.MakeSureDirectoryPathExists("Q:\\Nowhere\\"));
}

TEST_F(FileSystemTest, TellsFoldersFromFiles) {
    writeHostFile(c("Data/file.txt"), "x");
    EXPECT_TRUE(files.FolderExists("c:\\data"));
    EXPECT_TRUE(files.FolderExists("C:\\"));
    EXPECT_FALSE(files.FolderExists("C:\\Data\\file.txt"));
    EXPECT_TRUE(files.FileExists("C:\\DATA\\FILE.TXT"));
    EXPECT_FALSE(files.FileExists("C:\\Data"));
    EXPECT_FALSE(files.FolderExists("Q:\\"));
}

} // namespace
