// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// Archives damaged since the zip tool wrote them: damage is never carried on
// unseen. Info-ZIP's archives, kept byte for byte, are the fault suite's
// (tests/faults, the interop loop), which runs Info-ZIP beside the tool.
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"

#include <map>
#include <string>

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
    EXPECT_NE(std::string::npos,
              err.find("corvane-zip: warning: the entry letter.txt of C:\\Zips\\John-201108.zip "
                       "fails its check"))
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

} // namespace
