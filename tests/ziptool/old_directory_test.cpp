// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The index an update makes of the old archive's directory, on archives libzip
// writes here: every entry found by its name and read back whole, names in
// other code pages, and directories it must refuse.
#include "support/temp_folder.h"
#include "ziptool/read/old_directory.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using testing_support::readHostFile;
using testing_support::writeHostFile;

// The archive at path with these names, each entry holding its own name.
void writeArchive(const std::string& path, const std::vector<std::string>& names) {
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(nullptr, archive);
    for (const std::string& name : names) {
        zip_source_t* source = zip_source_buffer(archive, name.data(), name.size(), 0);
        ASSERT_LE(0, zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW));
    }
    ASSERT_EQ(0, zip_close(archive));
}

std::variant<ziptool::OldDirectory, std::string, ziptool::OldDirectory::Unread>
indexOf(const ziptool::NativeFile& file, const std::string& path) {
    return ziptool::OldDirectory::read(file, readHostFile(path).size());
}

// More entries than the index keeps the place of, one by one: each is found
// by its name and read back as itself, whichever record it lies after.
TEST(OldDirectoryTest, FindsEveryEntryByItsName) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/old.zip";
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("Notes/" + std::string(static_cast<size_t>(i % 37), 'n') +
                        std::to_string(i) + ".txt");
    writeArchive(path, names);
    const ziptool::NativeFile file = ziptool::openForReading(path);
    auto read = indexOf(file, path);
    ASSERT_TRUE(std::holds_alternative<ziptool::OldDirectory>(read)) << std::get<std::string>(read);
    ziptool::OldDirectory& directory = std::get<ziptool::OldDirectory>(read);
    ASSERT_EQ(names.size(), directory.entries());
    for (uint64_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(i, directory.locate(names[i])) << names[i];
        const std::optional<ziptool::DirectoryRecord> record = directory.record(i);
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(names[i], record->name);
        EXPECT_EQ(i, record->index);
    }
    EXPECT_FALSE(directory.locate("Notes/missing.txt"));
    EXPECT_FALSE(directory.record(names.size()));
    EXPECT_FALSE(directory.failed());
}

// A name another tool stored in code page 437 is found by the UTF-8 name it
// stands for and by its own bytes; a name of bytes that are no UTF-8, as
// stored from a Latin-1 file system, by its bytes alone.
TEST(OldDirectoryTest, FindsNamesOfOtherCodePages) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/old.zip";
    writeArchive(path, {"letter.txt", "caf\x82.txt", "na\xefve.txt"});
    const ziptool::NativeFile file = ziptool::openForReading(path);
    auto read = indexOf(file, path);
    ASSERT_TRUE(std::holds_alternative<ziptool::OldDirectory>(read));
    ziptool::OldDirectory& directory = std::get<ziptool::OldDirectory>(read);
    EXPECT_EQ(1u, directory.locate("caf\xc3\xa9.txt"));
    EXPECT_EQ(1u, directory.locate("caf\x82.txt"));
    EXPECT_EQ(2u, directory.locate("na\xefve.txt"));
    EXPECT_FALSE(directory.locate("letter.TXT"));
}

TEST(OldDirectoryTest, RefusesWhatIsNoArchive) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/old.zip";
    writeArchive(path, {"a.txt", "b.txt"});
    const std::string whole = readHostFile(path);
    const size_t directoryStart = whole.find("PK\x01\x02");
    ASSERT_NE(std::string::npos, directoryStart);
    struct Row {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    std::string secondRecordBroken = whole;
    secondRecordBroken[whole.find("PK\x01\x02", directoryStart + 4) + 3] = 'X';
    const Row rows[] = {
        {"text", "not an archive at all", "Not a zip archive"},
        {"its end record cut off", whole.substr(0, whole.size() - 10), "Not a zip archive"},
        {"a record that is none", secondRecordBroken, "Zip archive inconsistent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeHostFile(path, row.bytes);
        const ziptool::NativeFile file = ziptool::openForReading(path);
        const auto read = indexOf(file, path);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(row.reason, std::get<std::string>(read));
    }
}

} // namespace
