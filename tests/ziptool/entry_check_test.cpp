// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The check of the entries an update copies, on archives built here: each way
// of storing an entry, damaged in its data or its local header, and
// directories that end before libzip's count of entries.
#include "support/archive_bytes.h"
#include "support/temp_folder.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"
#include "ziptool/read/entry_check.h"

#include <zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::put16;
using testing_support::put32;
using testing_support::put64;
using testing_support::readHostFile;
using testing_support::writeHostFile;

// Text that compresses but not to nothing: a deflate stream of many blocks.
std::string varied(size_t size) {
    std::string text;
    for (unsigned line = 0; text.size() < size; ++line)
        text += "line " + std::to_string(line * 2654435761u % 100003) + " of the ledger\n";
    text.resize(size);
    return text;
}

struct Entry {
    const char* name;
    std::string data;
    zip_int32_t method;
};

// Debian's libzip writes bzip2; the Windows build's has no bzip2 at all.
bool bzip2Written() {
    return zip_compression_method_supported(ZIP_CM_BZIP2, 1) != 0;
}

// The entries in this order: libzip's indices 0, 1, ...
const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {"letter.txt", varied(20000), ZIP_CM_DEFLATE},         // inflated whole
        {"Ledger/2011.txt", varied(3u << 20), ZIP_CM_DEFLATE}, // inflated in pieces
        {"Photos/holiday.jpg", testing_support::randomBytes(600000), ZIP_CM_STORE},
        {"Notes/old.txt", varied(50000), bzip2Written() ? ZIP_CM_BZIP2 : ZIP_CM_DEFLATE},
        {"empty.txt", "", ZIP_CM_STORE},
    };
    return all;
}

void writeArchive(const std::string& path) {
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(nullptr, archive);
    for (const Entry& entry : entries()) {
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t at = zip_file_add(archive, entry.name, source, 0);
        ASSERT_GE(at, 0) << entry.name;
        ASSERT_EQ(0,
                  zip_set_file_compression(archive, static_cast<zip_uint64_t>(at), entry.method, 0))
            << entry.name;
    }
    ASSERT_EQ(0, zip_close(archive)) << "libzip could not write the archive";
}

enum class Damage { None, Data, LocalHeader, CentralCrc };

struct Row {
    const char* what;
    size_t entry;
    Damage damage;
};

// Flips a byte of the entry's data, or of its local header's signature.
void damage(const std::string& path, const Entry& entry, Damage how) {
    std::string whole = readHostFile(path);
    const std::string stored = testing_support::zipStoredData(path, entry.name);
    const size_t name = whole.find(entry.name);
    ASSERT_NE(std::string::npos, name);
    if (how == Damage::LocalHeader) {
        whole[name - 30] ^= 0x55; // the header's first byte, 30 bytes before its name
    } else if (how == Damage::CentralCrc) {
        // Only the CRC the central record gives, 46 bytes before its name.
        const size_t central = whole.find(std::string("PK\x01\x02", 4));
        ASSERT_NE(std::string::npos, central);
        const size_t record = whole.find(entry.name, central);
        ASSERT_NE(std::string::npos, record);
        whole[record - 46 + 16] ^= 0x01;
    } else {
        ASSERT_FALSE(stored.empty());
        const size_t at = whole.find(stored, name);
        ASSERT_NE(std::string::npos, at);
        whole[at + stored.size() / 2] ^= 0x55;
    }
    writeHostFile(path, whole);
}

TEST(EntryCheckTest, FindsTheDamagedEntryWhateverItsMethodAndSize) {
    const std::vector<Row> rows = {
        {"nothing damaged", 0, Damage::None},
        {"a small deflated entry", 0, Damage::Data},
        {"a deflated entry of several MiB", 1, Damage::Data},
        {"a stored entry", 2, Damage::Data},
        {"a bzip2 entry, read through libzip (deflated on Windows)", 3, Damage::Data},
        {"a small deflated entry's CRC", 0, Damage::CentralCrc},
        {"a large deflated entry's CRC", 1, Damage::CentralCrc},
        {"a stored entry's CRC", 2, Damage::CentralCrc},
        {"a local header", 2, Damage::LocalHeader},
        {"an empty entry's local header", 4, Damage::LocalHeader},
    };
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/check.zip";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeArchive(path);
        std::set<zip_uint64_t> expected;
        if (row.damage != Damage::None) {
            damage(path, entries()[row.entry], row.damage);
            expected.insert(row.entry);
        }
        for (const unsigned workers : {1u, 3u})
            EXPECT_EQ(expected, ziptool::damagedEntries(path, entries().size(), workers))
                << workers << " workers";
    }
}

TEST(EntryCheckTest, EveryEntryTheDirectoryCannotVouchForIsDamaged) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/check.zip";
    writeArchive(path);
    const size_t held = entries().size();
    // libzip counting more entries than the directory's records.
    EXPECT_EQ((std::set<zip_uint64_t>{held, held + 1}), ziptool::damagedEntries(path, held + 2, 2));
    // Fewer: another directory than libzip's, whose records its indices do not name.
    EXPECT_EQ((std::set<zip_uint64_t>{0, 1, 2, 3}), ziptool::damagedEntries(path, held - 1, 2));
    // A record that is no record: it and every one after it. (libzip, which
    // the bzip2 entry is read through, refuses such an archive whole.)
    std::string whole = readHostFile(path);
    const size_t last = whole.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(std::string::npos, last);
    whole[last + 3] = 0x09;
    writeHostFile(path, whole);
    const std::set<zip_uint64_t> found = ziptool::damagedEntries(path, held, 2);
    EXPECT_EQ(1u, found.count(held - 1));
    for (const zip_uint64_t intact : {0u, 1u, 2u})
        EXPECT_EQ(0u, found.count(intact)) << intact;
    // Bytes some tool appended after the end record: the directory is still
    // the one libzip reads.
    writeArchive(path);
    writeHostFile(path, readHostFile(path) + "appended by another tool");
    EXPECT_EQ(std::set<zip_uint64_t>{}, ziptool::damagedEntries(path, held, 2));
    // No archive at all.
    writeHostFile(path, "not an archive");
    EXPECT_EQ((std::set<zip_uint64_t>{0, 1}), ziptool::damagedEntries(path, 2, 2));
}

// Raw deflate, as zip entries hold it.
std::string deflated(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(Z_OK, deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY));
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// What a Zip64 central record leaves to its Zip64 field.
enum class InZip64 { SizesAndOffset, OffsetOnly };

// One deflated entry, after other data, behind a Zip64 end record, whose
// central record leaves sizes or offset to the Zip64 field: what a tool
// writing past 4 GiB makes, small.
std::string zip64Archive(const std::string& data, InZip64 what) {
    const std::string name = "big.img";
    const std::string stored = deflated(data);
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const bool sizes = what == InZip64::SizesAndOffset;
    std::string archive = "padding before the entry";
    const uint64_t local = archive.size();
    put32(archive, 0x04034b50);
    for (const uint32_t field : {45u, 0u, 8u, 0u, 0u})
        put16(archive, field);
    put32(archive, crc);
    put32(archive, static_cast<uint32_t>(stored.size()));
    put32(archive, static_cast<uint32_t>(data.size()));
    put16(archive, static_cast<uint32_t>(name.size()));
    put16(archive, 0);
    archive += name + stored;
    const uint64_t directory = archive.size();
    put32(archive, 0x02014b50);
    for (const uint32_t field : {45u, 45u, 0u, 8u, 0u, 0u})
        put16(archive, field);
    put32(archive, crc);
    put32(archive, sizes ? 0xFFFFFFFF : static_cast<uint32_t>(stored.size()));
    put32(archive, sizes ? 0xFFFFFFFF : static_cast<uint32_t>(data.size()));
    put16(archive, static_cast<uint32_t>(name.size()));
    put16(archive, sizes ? 28 : 12);
    for (const uint32_t field : {0u, 0u, 0u})
        put16(archive, field);
    put32(archive, 0);
    put32(archive, 0xFFFFFFFF);
    archive += name;
    put16(archive, 0x0001);
    put16(archive, sizes ? 24 : 8);
    if (sizes) {
        put64(archive, data.size()); // the uncompressed size comes first
        put64(archive, stored.size());
    }
    put64(archive, local);
    const uint64_t directorySize = archive.size() - directory;
    const uint64_t zip64End = archive.size();
    put32(archive, 0x06064b50);
    put64(archive, 44);
    put16(archive, 45);
    put16(archive, 45);
    put32(archive, 0);
    put32(archive, 0);
    put64(archive, 1);
    put64(archive, 1);
    put64(archive, directorySize);
    put64(archive, directory);
    put32(archive, 0x07064b50);
    put32(archive, 0);
    put64(archive, zip64End);
    put32(archive, 1);
    put32(archive, 0x06054b50);
    for (const uint32_t field : {0u, 0u, 0xFFFFu, 0xFFFFu})
        put16(archive, field);
    put32(archive, 0xFFFFFFFF);
    put32(archive, 0xFFFFFFFF);
    put16(archive, 0);
    return archive;
}

TEST(EntryCheckTest, ReadsSizesAndOffsetsFromTheZip64Field) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/zip64.zip";
    const std::string data = varied(50000);
    for (const InZip64 what : {InZip64::SizesAndOffset, InZip64::OffsetOnly}) {
        SCOPED_TRACE(what == InZip64::OffsetOnly ? "the offset only" : "sizes and offset");
        const std::string archive = zip64Archive(data, what);
        writeHostFile(path, archive);
        ASSERT_EQ(data, testing_support::zipContents(path)["big.img"])
            << "libzip reads it otherwise";
        EXPECT_EQ(std::set<zip_uint64_t>{}, ziptool::damagedEntries(path, 1, 1));
        std::string damaged = archive;
        damaged[archive.find(deflated(data)) + 1000] ^= 0x55;
        writeHostFile(path, damaged);
        EXPECT_EQ(std::set<zip_uint64_t>{0}, ziptool::damagedEntries(path, 1, 1));
    }
}

// More records than the reader's window holds at once, checked by several
// threads: the damaged entry lies in a later window than the first.
TEST(EntryCheckTest, ADirectoryLargerThanItsWindowIsReadWhole) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/many.zip";
    constexpr zip_uint64_t count = 20000;
    constexpr zip_uint64_t late = 19000;
    std::vector<std::string> texts;
    for (zip_uint64_t i = 0; i < count; ++i)
        texts.push_back("the entry numbered " + std::to_string(i) + " of a long folder");
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(nullptr, archive);
    for (zip_uint64_t i = 0; i < count; ++i) {
        const std::string name =
            "Mail/folder " + std::to_string(i / 200) + "/message " + std::to_string(i) + ".eml";
        zip_source_t* source = zip_source_buffer(archive, texts[i].data(), texts[i].size(), 0);
        const zip_int64_t at = zip_file_add(archive, name.c_str(), source, 0);
        ASSERT_EQ(static_cast<zip_int64_t>(i), at);
        zip_set_file_compression(archive, i, ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(0, zip_close(archive));
    std::string whole = readHostFile(path);
    ASSERT_GT(whole.size() - whole.find(std::string("PK\x01\x02", 4)), 1u << 20)
        << "the directory fits one window";
    EXPECT_EQ(std::set<zip_uint64_t>{}, ziptool::damagedEntries(path, count, 3));
    const size_t at = whole.find(texts[late]);
    ASSERT_NE(std::string::npos, at);
    whole[at + 4] ^= 0x55;
    writeHostFile(path, whole);
    EXPECT_EQ(std::set<zip_uint64_t>{late}, ziptool::damagedEntries(path, count, 3));
}

} // namespace
