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

class ForeignArchivesTest : public ZipToolTest {};

// Entries are checked as a write copies them: a damaged one is taken again from
// its file when that is unchanged, kept as it was (and named) when the file is
// gone, and a run that writes nothing reads no entry and leaves the archive be.
TEST_F(ForeignArchivesTest, ADamagedEntryIsMendedFromItsFileOrKeptAndNamed) {
    const std::map<std::string, std::string> sources = {
        {"letter.txt", std::string(20000, 'a')},
        {"Photos/é-holiday.jpg", randomBytes(50000)},
        {"Taxes/2011.csv", "year,amount\n2011,42\n"}};
    struct Row {
        const char* name;
        std::string entry;
        bool fileGone;
        bool newFile;
        ExitStatus exit;
    };
    const Row rows[] = {
        {"a deflated entry, its file unchanged, beside a new file", "letter.txt", false, true,
         ExitStatus::Success},
        {"a stored entry, its file unchanged, beside a new file", "Photos/é-holiday.jpg", false,
         true, ExitStatus::Success},
        {"an entry whose file is unchanged, nothing else changed", "letter.txt", false, false,
         ExitStatus::Success},
        {"an entry whose file is gone, beside a new file", "letter.txt", true, true,
         ExitStatus::CompletedWithWarnings},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& [name, data] : sources)
            writeHostFile(docs + "/" + name, data);
        removeHostFile(zip);
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        damage(zip, row.entry);
        const std::string damaged = readHostFile(zip);
        const std::string storedBefore = zipStoredData(zip, row.entry);
        const std::string added = "new-" + std::to_string(++made) + ".txt";
        if (row.newFile)
            writeHostFile(docs + "/" + added, "new");
        if (row.fileGone)
            removeHostFile(docs + "/" + row.entry);

        EXPECT_EQ(row.exit, zipUp()) << err;
        const auto entries = zipContents(zip);
        if (!row.newFile) {
            EXPECT_TRUE(damaged == readHostFile(zip)) << "an update with nothing to write wrote";
            continue;
        }
        EXPECT_EQ("new", entries.at(added));
        for (const auto& [name, data] : sources) {
            if (name != row.entry || !row.fileGone) {
                EXPECT_TRUE(data == entries.at(name)) << name << " is not exact";
            }
        }
        if (row.fileGone) {
            EXPECT_TRUE(storedBefore == zipStoredData(zip, row.entry)) << "not kept as it was";
            EXPECT_NE(std::string::npos, err.find("corvane-zip: warning: the entry " + row.entry +
                                                  " of C:\\Zips\\John-201108.zip fails its check"))
                << err;
        } else {
            expectAcceptedBy({"unzip", "-tq", zip});
        }
    }
}

} // namespace
