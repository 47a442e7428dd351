// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// Archives the zip tool did not write itself, or that were damaged since: their
// entries are kept byte for byte, and damage is never carried on unseen.
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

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

// An entry as it lies in an archive: its local header (with its name and extra
// field), its data as stored (with the data descriptor after them, when its flags
// say there is one), and its central record's fields.
struct StoredEntry {
    std::string local;
    std::string data;
    std::string name;
    std::string extra;
    std::string comment;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;

    std::string central() const {
        std::ostringstream o;
        o << "flags " << flags << ", method " << method << ", crc " << crc << ", sizes "
          << compressedSize << "/" << size << ", extra " << testing::PrintToString(extra)
          << ", comment " << testing::PrintToString(comment);
        return o.str();
    }
};

// Bytes as a reader of a hex dump compares them.
std::string hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x ", static_cast<unsigned char>(c));
        text += digits;
    }
    return text;
}

struct StoredArchive {
    std::map<std::string, StoredEntry> entries;
    std::string comment;
};

// Every entry of an archive without Zip64 fields, by name, and its comment. Each
// offset and size read is checked against the file's length: what does not fit
// is reported in `problem`, and parsing stops there.
StoredArchive storedArchive(const std::string& bytes, std::string& problem) {
    const auto fits = [&](uint64_t at, uint64_t length) {
        return at <= bytes.size() && length <= bytes.size() - at;
    };
    const auto number = [&](uint64_t at, int width) {
        uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    StoredArchive archive;
    auto& entries = archive.entries;
    const size_t end = bytes.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos || !fits(end, 22) || !fits(end + 22, number(end + 20, 2))) {
        problem = "no end of central directory record";
        return archive;
    }
    archive.comment = bytes.substr(end + 22, number(end + 20, 2));
    const uint32_t count = number(end + 10, 2);
    const uint64_t directorySize = number(end + 12, 4);
    uint64_t at = number(end + 16, 4);
    if (count == 0xFFFF || at == 0xFFFFFFFF || !fits(at, directorySize)) {
        problem = "the central directory is not where its end record says";
        return archive;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!fits(at, 46) || bytes.compare(at, 4, "PK\1\2") != 0) {
            problem = "central record " + std::to_string(i) + " at " + std::to_string(at);
            return archive;
        }
        StoredEntry entry;
        entry.flags = static_cast<uint16_t>(number(at + 8, 2));
        entry.method = static_cast<uint16_t>(number(at + 10, 2));
        entry.crc = number(at + 16, 4);
        entry.compressedSize = number(at + 20, 4);
        entry.size = number(at + 24, 4);
        const uint64_t nameLength = number(at + 28, 2);
        const uint64_t extraLength = number(at + 30, 2);
        const uint64_t commentLength = number(at + 32, 2);
        const uint64_t local = number(at + 42, 4);
        if (!fits(at + 46, nameLength + extraLength + commentLength)) {
            problem = "central record " + std::to_string(i) + " runs past the file";
            return archive;
        }
        entry.name = bytes.substr(at + 46, nameLength);
        entry.extra = bytes.substr(at + 46 + nameLength, extraLength);
        entry.comment = bytes.substr(at + 46 + nameLength + extraLength, commentLength);
        at += 46 + nameLength + extraLength + commentLength;
        if (!fits(local, 30) || bytes.compare(local, 4, "PK\3\4") != 0) {
            problem = "no local header for " + entry.name;
            return archive;
        }
        const uint64_t headerLength = 30 + number(local + 26, 2) + number(local + 28, 2);
        uint64_t dataLength = entry.compressedSize;
        if ((entry.flags & 0x8) != 0) {
            // The descriptor: crc and both sizes, after a signature or without one.
            const uint64_t descriptor = local + headerLength + dataLength;
            dataLength +=
                fits(descriptor, 4) && bytes.compare(descriptor, 4, "PK\7\x08") == 0 ? 16 : 12;
        }
        if (!fits(local, headerLength + dataLength)) {
            problem = "the data of " + entry.name + " run past the file";
            return archive;
        }
        entry.local = bytes.substr(local, headerLength);
        entry.data = bytes.substr(local + headerLength, dataLength);
        entries[entry.name] = entry;
    }
    return archive;
}

// A local header's fixed part and name: kept byte for byte.
std::string headerAndName(const std::string& local) {
    const size_t nameLength = static_cast<unsigned char>(local[26]) |
                              (static_cast<size_t>(static_cast<unsigned char>(local[27])) << 8);
    return local.substr(0, 30 + nameLength);
}

// A local header's extra fields, each whole, in id order: libzip writes the
// fields of an entry it copies in an order of its own, every field as it was.
std::vector<std::string> localExtraFields(const std::string& local) {
    const std::string extra = local.substr(headerAndName(local).size());
    std::vector<std::string> fields;
    for (size_t at = 0; at + 4 <= extra.size();) {
        const size_t length = static_cast<unsigned char>(extra[at + 2]) |
                              (static_cast<size_t>(static_cast<unsigned char>(extra[at + 3])) << 8);
        fields.push_back(hex(extra.substr(at, 4 + length)));
        at += 4 + length;
    }
    std::sort(fields.begin(), fields.end());
    return fields;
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
    std::string problem;
    const StoredArchive before = storedArchive(readHostFile(zip), problem);
    ASSERT_EQ("", problem) << "in Info-ZIP's archive";
    ASSERT_EQ(2u, before.entries.size());
    ASSERT_TRUE(before.entries.at("secret.txt").flags & 1) << "encrypted";
    ASSERT_EQ("entry comment", before.entries.at("caf\xe9.txt").comment);
    ASSERT_NE(std::string::npos, before.comment.find("archive comment"));

    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    const StoredArchive after = storedArchive(readHostFile(zip), problem);
    ASSERT_EQ("", problem) << "in the updated archive";
    EXPECT_EQ(2u + 4u, after.entries.size()) << "Info-ZIP's two entries and the Documents' four";
    EXPECT_EQ(before.comment, after.comment);
    for (const auto& [name, was] : before.entries) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.entries.count(name));
        const StoredEntry& now = after.entries.at(name);
        EXPECT_EQ(hex(headerAndName(was.local)), hex(headerAndName(now.local)));
        EXPECT_EQ(localExtraFields(was.local), localExtraFields(now.local))
            << "the local header's extra fields, in whatever order";
        EXPECT_TRUE(was.data == now.data) << "the stored data changed";
        EXPECT_EQ(was.central(), now.central());
    }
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
