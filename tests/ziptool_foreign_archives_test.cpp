// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// Archives the zip tool did not write itself, or that were damaged since: their
// entries are kept byte for byte, and damage is never carried on unseen.
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"

#include <zip.h>

#include <map>

namespace {

using testing_support::have;
using testing_support::readHostFile;
using testing_support::runCommand;
using testing_support::writeHostFile;
using testing_support::ZipToolTest;
using ziptool::ExitStatus;

// Flips a byte in the middle of an entry's compressed data, leaving every size
// and the stored CRC as they were.
void damage(const std::string& archivePath, const std::string& name) {
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(nullptr, archive);
    zip_stat_t st;
    ASSERT_EQ(0, zip_stat(archive, name.c_str(), 0, &st));
    zip_file_t* file = zip_fopen(archive, name.c_str(), ZIP_FL_COMPRESSED);
    std::string data(st.comp_size, '\0');
    ASSERT_EQ(static_cast<zip_int64_t>(st.comp_size), zip_fread(file, data.data(), st.comp_size));
    zip_fclose(file);
    zip_close(archive);
    std::string whole = readHostFile(archivePath);
    const size_t at = whole.find(data);
    ASSERT_NE(std::string::npos, at);
    whole[at + data.size() / 2] ^= 0x55;
    writeHostFile(archivePath, whole);
}

class ForeignArchivesTest : public ZipToolTest {};

TEST_F(ForeignArchivesTest, ADamagedEntryIsTakenAgainFromItsUnchangedFile) {
    const std::map<std::string, std::string> sources = {
        {"letter.txt", std::string(20000, 'a')},                        // deflated
        {"Photos/é-holiday.jpg", testing_support::randomBytes(50000)}}; // stored
    for (const auto& [name, data] : sources) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        damage(zip, name);
        writeHostFile(docs + "/new-" + std::to_string(data.size()) + ".txt", "new");
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        EXPECT_EQ(data, testing_support::zipContents(zip).at(name));
        testing_support::expectAcceptedBy({"unzip", "-tq", zip});
    }
}

TEST_F(ForeignArchivesTest, ADamagedEntryWithoutItsFileIsKeptAndNamed) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    damage(zip, "letter.txt");
    ASSERT_EQ(0, std::remove((docs + "/letter.txt").c_str()));
    writeHostFile(docs + "/new.txt", "new");
    EXPECT_EQ(ExitStatus::CompletedWithWarnings, zipUp());
    EXPECT_NE(std::string::npos,
              err.find("corvane-zip: warning: the entry letter.txt of C:\\Zips\\John-201108.zip "
                       "fails its check"))
        << err;
    EXPECT_TRUE(testing_support::zipContents(zip).count("new.txt"));
}

TEST_F(ForeignArchivesTest, EntriesByInfoZipAreKeptByteForByte) {
    if (!have("zip") || !have("unzip"))
        GTEST_SKIP() << "Info-ZIP is not installed";
    // An encrypted entry, comments on the archive and an entry, and a name in
    // an old code page, all written by Info-ZIP.
    const std::string other = t.folder.path() + "/other";
    testing_support::makeHostFolder(other);
    writeHostFile(other + "/secret.txt", "for the password holder");
    writeHostFile(other + "/caf\xe9.txt", "latin-1 name");
    // runCommand quotes each argument in single quotes: the script uses double.
    const std::string script = "cd \"" + other + "\" && zip -q -P hunter2 \"" + zip +
                               "\" secret.txt && zip -q \"" + zip + "\" \"caf\xe9.txt\" && " +
                               "echo \"archive comment\" | zip -q -z \"" + zip + "\" && " +
                               "echo \"entry comment\" | zip -q -c \"" + zip + "\" \"caf\xe9.txt\"";
    ASSERT_EQ(0, runCommand({"sh", "-c", script}));
    const auto centralDirectory = [](const std::string& bytes) {
        return bytes.substr(bytes.find("PK\x01\x02"));
    };

    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    const std::string after = readHostFile(zip);
    for (const std::string& kept :
         {std::string("archive comment"), std::string("entry comment"), std::string("caf\xe9.txt")})
        EXPECT_NE(std::string::npos, centralDirectory(after).find(kept))
            << kept << " in " << centralDirectory(after).size() << " of " << after.size();
    std::string errors;
    EXPECT_EQ(0, runCommand({"unzip", "-tq", "-P", "hunter2", zip}, &errors)) << errors;
    const testing_support::TempFolder out;
    ASSERT_EQ(0, runCommand({"unzip", "-q", "-P", "hunter2", zip, "secret.txt", "-d", out.path()}));
    EXPECT_EQ("for the password holder", readHostFile(out.path() + "/secret.txt"));
    // Info-ZIP can go on updating what we wrote.
    writeHostFile(other + "/more.txt", "more");
    EXPECT_EQ(
        0, runCommand({"sh", "-c", "cd \"" + other + "\" && zip -q -u \"" + zip + "\" more.txt"}));
    EXPECT_EQ(0, runCommand({"unzip", "-tq", "-P", "hunter2", zip}));
}

} // namespace
