// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// A tree archived by the tool and restored by it comes back as it was: the
// bytes, the times of files and of the empty folders it stores, and on Linux
// names in no Unicode encoding byte for byte.
#include "support/host_path.h"
#include "support/test_host.h"
#include "support/zip_tool_fixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;
namespace fs = std::filesystem;

struct Kept {
    std::string data; // empty for a folder
    bool folder = false;
    fs::file_time_type time;
};

// Every file and folder below root with what a restore must bring back.
std::map<std::string, Kept> treeOf(const std::string& root) {
    std::map<std::string, Kept> tree;
    for (const auto& entry : fs::recursive_directory_iterator(fsPath(root))) {
        Kept kept;
        kept.folder = entry.is_directory();
        if (!kept.folder)
            kept.data = readHostFile(utf8Path(entry.path()));
        kept.time = fs::last_write_time(entry.path());
        std::string path = utf8Path(entry.path().lexically_relative(fsPath(root)));
        std::replace(path.begin(), path.end(), '\\', '/');
        tree[path] = kept;
    }
    return tree;
}

// Whole seconds: the tool keeps what the zip format's fields hold.
auto seconds(fs::file_time_type time) {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

class RoundTripTest : public ZipToolTest {};

TEST_F(RoundTripTest, AnArchivedTreeIsRestoredAsItWas) {
    const auto year2001 =
        fs::last_write_time(fsPath(docs + "/letter.txt")) - std::chrono::hours(24 * 365 * 25);
    fs::last_write_time(fsPath(docs + "/letter.txt"), year2001);
    fs::last_write_time(fsPath(docs + "/Photos/é-holiday.jpg"), year2001 + std::chrono::hours(5));
    if (!onWindows()) {
        writeHostFile(docs + "/caf\xe9.txt", "a name in Latin-1");
    }
    // Wine sets no folder's time through std::filesystem; the tool's own
    // setting of one is checked on both systems by the extraction's tests.
    const bool folderTimes = !onWindows();
    if (folderTimes)
        fs::last_write_time(fsPath(docs + "/Empty"), year2001 + std::chrono::hours(9));
    const std::map<std::string, Kept> before = treeOf(docs);

    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    ASSERT_EQ(ExitStatus::Success, zipUp({"-x", johnsArchive, "-d", R"(C:\Restore)"})) << err;

    const std::map<std::string, Kept> after = treeOf(t.driveC() + "/Restore");
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [path, kept] : before) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(after.count(path));
        const Kept& back = after.at(path);
        EXPECT_EQ(kept.folder, back.folder);
        EXPECT_TRUE(kept.data == back.data);
        // A folder with files in it is stored by its files alone.
        if (!kept.folder || (path == "Empty" && folderTimes)) {
            EXPECT_EQ(seconds(kept.time), seconds(back.time));
        }
    }
}

TEST_F(RoundTripTest, NamedEntriesAndPatternsChooseWhatIsRestored) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    ASSERT_EQ(ExitStatus::Success,
              zipUp({"-x", johnsArchive, "-d", R"(C:\Restore)", "Photos", "*.csv"}))
        << err;
    const std::map<std::string, Kept> after = treeOf(t.driveC() + "/Restore");
    std::vector<std::string> paths;
    for (const auto& [path, kept] : after)
        paths.push_back(path);
    EXPECT_EQ(
        (std::vector<std::string>{"Photos", "Photos/é-holiday.jpg", "Taxes", "Taxes/2011.csv"}),
        paths);
}

} // namespace
