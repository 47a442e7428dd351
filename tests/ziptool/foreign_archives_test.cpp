// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// Archives damaged since the zip tool wrote them: damage is never carried on
// unseen; and a name another tool stored in its own code page. Info-ZIP's archives, kept byte for
// byte, are the fault suite's (tests/faults, the interop loop), which runs Info-ZIP beside the
// tool.
#include "support/job_arguments.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"

#include <zip.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The fixture's helpers: host files, archives and the commands that check them.
using namespace testing_support;
using ziptool::ExitStatus;

// Flips a byte in the middle of an entry's compressed data, leaving every size
// and the stored CRC as they were.
void damage(const std::string& archivePath, const std::string& name) {
    const std::string data = zipStoredData(archivePath, name);
    ASSERT_FALSE(data.empty()) << name;
    std::string whole = readHostFile(archivePath);
    const size_t at = whole.find(data);
    ASSERT_NE(std::string::npos, at);
    whole[at + data.size() / 2] ^= 0x55;
    writeHostFile(archivePath, whole);
}

// Entries are checked as a write copies them: a damaged one is taken again from
// its file when that is unchanged, kept as it was (and named) when the file is
// gone, and a run that writes nothing reads no entry and leaves the archive be.
class ForeignArchivesTest : public ZipToolTest {
protected:
    const std::map<std::string, std::string> sources = {
        {"letter.txt", std::string(20000, 'a')},      // deflated
        {"Photos/é-holiday.jpg", randomBytes(50000)}, // stored
        {"Taxes/2011.csv", "year,amount\n2011,42\n"}};

    // A fresh archive of the sources with `entry` damaged; its bytes.
    std::string archiveDamagedAt(const std::string& entry) {
        for (const auto& [name, data] : sources)
            writeHostFile(docs + "/" + name, data);
        removeHostFile(zip);
        EXPECT_EQ(ExitStatus::Success, zipUp()) << err;
        damage(zip, entry);
        return readHostFile(zip);
    }

    // Every source but `except` read back from the archive as it is on disk.
    void expectSourcesExact(const std::string& except = {}) {
        const auto entries = zipContents(zip);
        for (const auto& [name, data] : sources) {
            if (name != except) {
                EXPECT_TRUE(entries.count(name) && data == entries.at(name)) << name;
            }
        }
    }
};

TEST_F(ForeignArchivesTest, ADamagedEntryIsTakenAgainFromItsUnchangedFile) {
    for (const char* entry : {"letter.txt", "Photos/é-holiday.jpg"}) {
        SCOPED_TRACE(entry);
        archiveDamagedAt(entry);
        writeHostFile(docs + "/new.txt", "new");
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        expectSourcesExact();
        EXPECT_EQ("new", zipContents(zip).at("new.txt"));
        expectAcceptedBy({"unzip", "-tq", zip});
        removeHostFile(docs + "/new.txt");
    }
}

TEST_F(ForeignArchivesTest, ADamagedEntryWithoutItsFileIsKeptAndNamed) {
    archiveDamagedAt("letter.txt");
    const std::string stored = zipStoredData(zip, "letter.txt");
    removeHostFile(docs + "/letter.txt");
    writeHostFile(docs + "/new.txt", "new");
    EXPECT_EQ(ExitStatus::CompletedWithWarnings, zipUp());
    EXPECT_NE(std::string::npos, err.find("corvane-zip: warning: the entry letter.txt of " +
                                          johnsArchive + " fails its check"))
        << err;
    EXPECT_TRUE(stored == zipStoredData(zip, "letter.txt")) << "not kept as it was";
    expectSourcesExact("letter.txt");
    EXPECT_EQ("new", zipContents(zip).at("new.txt"));
}

TEST_F(ForeignArchivesTest, ARunThatWritesNothingLeavesADamagedEntryAlone) {
    const std::string damaged = archiveDamagedAt("letter.txt");
    EXPECT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_TRUE(damaged == readHostFile(zip)) << "an update with nothing to write wrote";
}

// An entry whose local header tells of another file than its directory does
// would be copied on as two entries in one, which Info-ZIP's and 7-Zip's tests
// reject: the update refuses it, saying why, and leaves the archive as it was.
TEST_F(ForeignArchivesTest, AnEntryWhoseLocalHeaderDisagreesIsRefused) {
    for (const auto& [name, data] : sources)
        writeHostFile(docs + "/" + name, data);
    removeHostFile(zip);
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    std::string whole = readHostFile(zip);
    // Local headers come before the directory: the first name is the header's.
    const size_t local = whole.find("Taxes/2011.csv");
    ASSERT_NE(std::string::npos, local);
    whole[local + 9] = '2';
    writeHostFile(zip, whole);
    writeHostFile(docs + "/new.txt", "new");
    EXPECT_EQ(ExitStatus::Failure, zipUp());
    EXPECT_NE(std::string::npos,
              err.find("Cannot copy the entry Taxes/2011.csv of " + johnsArchive +
                       ": its local header gives another name than its directory"))
        << err;
    EXPECT_TRUE(whole == readHostFile(zip)) << "the archive changed";
}

} // namespace

namespace {

// Tools of the Windows world name entries in code page 437 without the UTF-8
// flag: "café.txt" is stored as the bytes "caf\x82.txt". An update finds such
// an entry by the name it stands for and replaces it, rather than keeping it
// beside a second entry that extracts to the same file.
TEST_F(ZipToolTest, AnEntryNamedInCodePage437IsFoundByItsName) {
    makeHostFolder(zips);
    zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(nullptr, archive);
    static const char old[] = "the old text";
    zip_source_t* source = zip_source_buffer(archive, old, sizeof old - 1, 0);
    ASSERT_LE(0, zip_file_add(archive, "caf\x82.txt", source, ZIP_FL_ENC_CP437));
    ASSERT_EQ(0, zip_close(archive));
    writeHostFile(docs + "/café.txt", "the new, longer text");
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    // libzip shows the old entry's name as "café.txt" too: one such name is one entry.
    zip_t* written = zip_open(zip.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(nullptr, written);
    int named = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(written, 0); ++i)
        named += std::string(zip_get_name(written, static_cast<zip_uint64_t>(i), 0)) == "café.txt";
    zip_discard(written);
    EXPECT_EQ(1, named);
    EXPECT_EQ("the new, longer text", zipContents(zip).at("café.txt"));
}

} // namespace
