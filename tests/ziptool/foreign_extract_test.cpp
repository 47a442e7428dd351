// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// Archives other tools made (tests/data/README.md says how), restored and
// compared byte for byte with the tree they were made from, times included:
// exact where the archive keeps UT or NTFS times, the DOS time's local time
// where it keeps nothing else.
#include "support/host_path.h"
#include "support/zip_tool_fixture.h"

#include <zip.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;
namespace fs = std::filesystem;

const std::string data = CORVANE_TEST_DATA;

struct ForeignRow {
    const char* archive;
    bool exactTimes;    // UT or NTFS fields; else only DOS times, in local time
    bool folderEntries; // Photos/ and Taxes/ are entries of their own
};

struct Expected {
    const char* path;
    int hour;            // on 2011-08-01, UTC (folders: 12:00 the next day)
    uint16_t method = 0; // for python.zip: a method libzip may lack
};

int64_t utc(int day, int hour) {
    return 1312156800 + int64_t{day - 1} * 86400 + int64_t{hour} * 3600; // 2011-08-01 00:00 UTC
}

// The same wall-clock time read as local time, as a DOS time is.
int64_t local(int day, int hour) {
    std::tm time{};
    time.tm_year = 111;
    time.tm_mon = 7;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&time));
}

int64_t unixSeconds(const std::string& path) {
    const auto since = fs::last_write_time(fsPath(path)) - fs::file_time_type::clock::now() +
                       std::chrono::system_clock::now();
    return std::chrono::round<std::chrono::seconds>(since.time_since_epoch()).count();
}

class ForeignExtractTest : public ZipToolTest {};

TEST_F(ForeignExtractTest, EachToolsArchiveIsRestoredExactly) {
    const std::vector<ForeignRow> rows = {
        {"infozip.zip", true, true}, {"7zip.zip", true, true},     {"jar.zip", false, true},
        {"bsdtar.zip", true, true},  {"python.zip", false, false},
    };
    const std::vector<Expected> files = {
        {"letter.txt", 12}, {"Photos/holiday.jpg", 13, ZIP_CM_BZIP2}, {"Taxes/2011.csv", 14, 14}};
    makeHostFolder(t.driveC() + "/Restore");
    for (const ForeignRow& row : rows) {
        SCOPED_TRACE(row.archive);
        const std::string folder = std::string(R"(C:\Restore\)") + row.archive;
        const std::string host = t.driveC() + "/Restore/" + row.archive;
        fs::copy_file(fsPath(data + "/" + row.archive), fsPath(zips + "/" + row.archive));
        const ExitStatus status =
            zipUp({"-x", std::string(R"(C:\Zips\)") + row.archive, "-d", folder});
        bool allRead = true;
        for (const Expected& file : files) {
            SCOPED_TRACE(file.path);
            const bool python = std::string(row.archive) == "python.zip";
            // A libzip built without bzip2 or LZMA names such entries instead.
            if (python && file.method != 0 && !zip_compression_method_supported(file.method, 0)) {
                allRead = false;
                EXPECT_NE(std::string::npos,
                          err.find(std::string(file.path) + ": uses a method Corvane cannot read"))
                    << err;
                continue;
            }
            ASSERT_TRUE(hostExists(host + "/" + file.path)) << err;
            EXPECT_TRUE(readHostFile(data + "/foreign-tree/" + file.path) ==
                        readHostFile(host + "/" + file.path));
            EXPECT_EQ(row.exactTimes ? utc(1, file.hour) : local(1, file.hour),
                      unixSeconds(host + "/" + file.path));
        }
        EXPECT_EQ(allRead ? ExitStatus::Success : ExitStatus::CompletedWithWarnings, status) << err;
        EXPECT_TRUE(fs::is_directory(fsPath(host + "/Empty")));
        EXPECT_EQ(row.exactTimes ? utc(2, 12) : local(2, 12), unixSeconds(host + "/Empty"));
        if (row.folderEntries) {
            EXPECT_EQ(row.exactTimes ? utc(2, 12) : local(2, 12), unixSeconds(host + "/Photos"));
        }
    }
}

} // namespace
