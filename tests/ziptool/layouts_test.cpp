// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The zip tool over the layouts users choose and the trees real machines hold:
// an archive kept inside the folder it backs up, folders reached by links in
// either order, files dated outside the years a DOS time holds.
#include "support/host_files.h"
#include "support/host_path.h"
#include "support/job_arguments.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

namespace {

// The fixture's helpers: host files, archives and the commands that check them.
using namespace testing_support;
using ziptool::ExitStatus;

class ZipLayoutsTest : public ZipToolTest {};

// Backing up Documents into Documents\Backups: the archive, whatever name leads
// to it, is never an entry of itself; other archives there are the user's data.
TEST_F(ZipLayoutsTest, AnArchiveInsideTheFolderItBacksUpNeverTakesItselfIn) {
    const std::string inside = docs + "/Backups/John-201108.zip";
    const std::vector<std::string> arguments =
        windowJob(R"(C:\Users\John\Documents\Backups\John-201108.zip)", johnsFolder);
    writeHostFile(docs + "/Backups/older.zip", "an archive the user keeps");
    const bool linked = !onWindows() && makeLink(docs + "/latest.zip", "Backups/John-201108.zip");
    ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
    ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
    EXPECT_NE(std::string::npos, out.find("is up to date")) << out;
    const std::string first = readHostFile(inside);

    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
    ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
    EXPECT_NE(std::string::npos, out.find("is up to date")) << out;
    const std::vector<std::string> stored = zipNames(inside);
    EXPECT_EQ((std::vector<std::string>{"Backups/older.zip", "Empty/", "Photos/é-holiday.jpg",
                                        "Taxes/2011.csv", "letter.txt", "new.txt"}),
              stored);
    EXPECT_LT(readHostFile(inside).size(), first.size() + 1000) << "it did not grow by itself";
    if (linked) {
        EXPECT_EQ(0, std::count(stored.begin(), stored.end(), "latest.zip"));
    }
}

// Two folders that link to each other: each is stored under its own path with
// its files, and each link as an empty folder, in either order of names.
TEST_F(ZipLayoutsTest, AFolderIsStoredUnderItsOwnPathNotALinksWhateverTheOrder) {
    if (onWindows())
        GTEST_SKIP() << "symbolic links to folders: what a Linux source holds";
    struct Row {
        const char* first;
        const char* second;
    };
    for (const Row& row : {Row{"x", "y"}, Row{"b", "a"}}) {
        SCOPED_TRACE(row.first);
        const std::string source = t.driveC() + "/src-" + row.first;
        writeHostFile(source + "/" + row.first + "/f" + row.first, row.first);
        writeHostFile(source + "/" + row.second + "/f" + row.second, row.second);
        ASSERT_TRUE(makeLink(source + "/" + row.first + "/to", std::string("../") + row.second));
        ASSERT_TRUE(makeLink(source + "/" + row.second + "/to", std::string("../") + row.first));
        const std::string zipName = std::string("C:\\Zips\\") + row.first + ".zip";
        ASSERT_EQ(ExitStatus::Success,
                  zipUp({"-upr", zipName, std::string("C:\\src-") + row.first + "\\"}))
            << err;
        const auto entries = zipContents(zips + "/" + row.first + ".zip");
        const std::string a = row.first;
        const std::string b = row.second;
        EXPECT_EQ((std::map<std::string, std::string>{
                      {a + "/f" + a, a}, {a + "/to/", ""}, {b + "/f" + b, b}, {b + "/to/", ""}}),
                  (std::map<std::string, std::string>(entries.begin(), entries.end())));
    }
}

// The README promises that nothing on /proc or /sys is read: a link to a file
// there is left out as a link to a folder there is kept empty.
TEST_F(ZipLayoutsTest, FilesReachedThroughLinksOntoKernelFileSystemsAreNotRead) {
    if (onWindows())
        GTEST_SKIP() << "/proc and /sys: what a Linux source holds";
    ASSERT_TRUE(makeLink(docs + "/status", "/proc/self/status"));
    ASSERT_TRUE(makeLink(docs + "/Taxes/uevent", "/sys/kernel/uevent_seqnum"));
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_EQ((std::vector<std::string>{"Empty/", "Photos/é-holiday.jpg", "Taxes/2011.csv",
                                        "letter.txt"}),
              zipNames(zip));
}

// Files dated before 1980, after 2038 and after 2106.
class DatedFilesTest : public ZipToolTest {
protected:
    struct Row {
        const char* when;
        int64_t mtime;
        bool inExtendedTimestamp; // what Info-ZIP's unzip reads on Linux
    };
    static constexpr Row rows[] = {
        {"1960-06-01", -302486400, false},         {"1979-12-31 23-59-59", 315532799, true},
        {"2038-01-19 03-14-08", 2147483648, true}, {"2106-02-07 06-28-16", 4294967296, false},
        {"2107-06-01", 4336329600, false},         {"2200-01-01", 7258118400, false},
    };

    DatedFilesTest() {
        for (const Row& row : rows) {
            const std::string path = docs + "/dated/" + row.when + ".txt";
            writeHostFile(path, row.when);
            std::filesystem::last_write_time(fsPath(path),
                                             std::filesystem::file_time_type::clock::from_sys(
                                                 std::chrono::sys_seconds(seconds(row.mtime))));
        }
    }

    static int64_t mtimeOf(const std::string& path) {
        const auto time = std::filesystem::last_write_time(fsPath(path));
        return std::chrono::duration_cast<seconds>(
                   std::filesystem::file_time_type::clock::to_sys(time).time_since_epoch())
            .count();
    }

private:
    using seconds = std::chrono::seconds;
};

TEST_F(DatedFilesTest, AnUpdateThatChangesNothingLeavesTheArchiveAlone) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    const std::string written = readHostFile(zip);
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_NE(std::string::npos, out.find("is up to date")) << out;
    EXPECT_EQ(written, readHostFile(zip));
}

// An update that writes (a new file) compares every entry through libzip: the
// dated files are found unchanged there too, and only the new one is stored.
TEST_F(DatedFilesTest, AnUpdateThatWritesStoresOnlyWhatChanged) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp(withOption(typedJob(), "--progress"))) << err;
    EXPECT_NE(std::string::npos, out.find("storing 1 files, 3 bytes")) << out;
    EXPECT_EQ("new", zipContents(zip).at("new.txt"));
}

// Each keeps its time to the second where a reader looks for it: 7-Zip reads
// the NTFS times, Info-ZIP's unzip on Linux the extended timestamp alone.
TEST_F(DatedFilesTest, EachTimeIsRestoredToTheSecondByWhatReadsIt) {
    struct Reader {
        const char* program;
        std::vector<std::string> extract;
        bool readsNtfs;
    };
    const TempFolder restored;
    const Reader readers[] = {
        {"7z", {"7z", "x", "-y", "-bd", "-o" + restored.path() + "/7z", zip}, true},
        {"unzip", {"unzip", "-q", zip, "-d", restored.path() + "/unzip"}, false}};
    if (!have("7z") || !have("unzip"))
        GTEST_SKIP() << "7-Zip or Info-ZIP's unzip is not installed";
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.program);
        ASSERT_EQ(0, runCommand(reader.extract));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.when);
            if (reader.readsNtfs || row.inExtendedTimestamp) {
                EXPECT_EQ(row.mtime, mtimeOf(restored.path() + "/" + reader.program + "/dated/" +
                                             row.when + ".txt"));
            }
        }
    }
}

} // namespace
