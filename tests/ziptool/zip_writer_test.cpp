// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The tool's own archive writer on archives built here: a directory larger
// than the part kept in memory, and old entries of every layout other tools
// write copied as they lie, or refused when they cannot be.
#include "support/archive_bytes.h"
#include "support/temp_folder.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"
#include "ziptool/disk/archive_place.h"
#include "ziptool/read/directory_reader.h"
#include "ziptool/update/entry_copy.h"
#include "ziptool/write/zip_writer.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::put16;
using testing_support::put32;
using testing_support::put64;
using testing_support::readHostFile;
using testing_support::writeHostFile;

uint32_t crcOf(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// How a foreign entry ends: with no data descriptor, or with one in each of
// its forms.
enum class Descriptor { None, Signed32, Bare32, Signed64, Bare64 };

struct Layout {
    const char* what;
    Descriptor descriptor;
    bool zip64Offset; // the central record leaves its offset to the Zip64 field
    std::string data;
};

// One stored entry after some bytes of another tool's, its central record
// with a comment of its own, and an archive comment: everything a copy must
// keep. entryBytes is what lies from the local header to the descriptor's end.
struct Built {
    std::string archive;
    std::string entryBytes;
    std::string centralRecord;
};

Built buildArchive(const Layout& layout) {
    const std::string name = "Ledger/2011.txt";
    const uint32_t crc = crcOf(layout.data);
    const bool described = layout.descriptor != Descriptor::None;
    Built built;
    built.archive = "a self-extractor's stub";
    const uint64_t local = built.archive.size();
    std::string& entry = built.entryBytes;
    put32(entry, 0x04034b50);
    put16(entry, 20);
    put16(entry, described ? 0x0008 : 0);
    put16(entry, 0); // stored
    put32(entry, 0x5A21'6B4C);
    put32(entry, described ? 0 : crc);
    put32(entry, described ? 0 : layout.data.size());
    put32(entry, described ? 0 : layout.data.size());
    put16(entry, name.size());
    put16(entry, 8);
    entry += name;
    put16(entry, 0xCAFE); // a field of the other tool's own
    put16(entry, 4);
    entry += "mine";
    entry += layout.data;
    const bool wide =
        layout.descriptor == Descriptor::Signed64 || layout.descriptor == Descriptor::Bare64;
    if (layout.descriptor == Descriptor::Signed32 || layout.descriptor == Descriptor::Signed64)
        put32(entry, 0x08074b50);
    if (described) {
        put32(entry, crc);
        for (int size = 0; size < 2; ++size)
            wide ? put64(entry, layout.data.size()) : put32(entry, layout.data.size());
    }
    built.archive += entry;

    const uint64_t directory = built.archive.size();
    std::string& record = built.centralRecord;
    put32(record, 0x02014b50);
    put16(record, 0x0314);
    put16(record, layout.zip64Offset ? 45 : 20);
    put16(record, described ? 0x0008 : 0);
    put16(record, 0);
    put32(record, 0x5A21'6B4C);
    put32(record, crc);
    put32(record, layout.data.size());
    put32(record, layout.data.size());
    put16(record, name.size());
    put16(record, layout.zip64Offset ? 12 : 0);
    put16(record, 7); // its comment
    put16(record, 0);
    put16(record, 1); // text
    put32(record, 0x81A40000);
    put32(record, layout.zip64Offset ? 0xFFFFFFFF : local);
    record += name;
    if (layout.zip64Offset) {
        put16(record, 0x0001);
        put16(record, 8);
        put64(record, local);
    }
    record += "the old";
    built.archive += record;
    put32(built.archive, 0x06054b50);
    put32(built.archive, 0);
    put16(built.archive, 1);
    put16(built.archive, 1);
    put32(built.archive, record.size());
    put32(built.archive, directory);
    put16(built.archive, 3);
    built.archive += "old";
    return built;
}

// The archive's directory read as an update reads it.
struct OldArchive {
    ziptool::NativeFile file;
    uint64_t size;
    std::optional<ziptool::DirectoryPlace> place;

    explicit OldArchive(const std::string& path)
        : file(ziptool::openForReading(path)), size(readHostFile(path).size()),
          place(ziptool::findDirectory(file, size)) {}
};

// A new archive made in the folder as the tool makes one, put at path once
// `fill` has written its entries.
class NewArchive {
public:
    NewArchive(const std::string& path, uint64_t spoolInMemory = 4u << 20)
        : m_file(path, "C:\\new.zip"), m_temporary(m_file.createTemporary().value()),
          m_stream(
              m_temporary.file(), [this] { return m_file.createTemporary(); }, "C:\\new.zip",
              spoolInMemory) {}

    ziptool::ZipWriter& stream() { return m_stream; }

    void commit(std::span<const uint8_t> comment = {}) {
        const platform::Status finished = m_stream.finish(comment);
        ASSERT_TRUE(finished) << finished.error().text;
        const ziptool::Committed committed = m_file.commit(std::move(m_temporary), true);
        ASSERT_TRUE(committed.status) << committed.status.error().text;
    }

private:
    ziptool::ArchivePlace m_file;
    ziptool::TemporaryArchive m_temporary;
    ziptool::ZipWriter m_stream;
};

TEST(ZipWriterTest, ADirectoryLargerThanMemoryKeepsGoesThroughItsFileWhole) {
    const testing_support::TempFolder folder;
    const std::string path = folder.path() + "/many.zip";
    std::map<std::string, std::string> expected;
    {
        // A few KiB in memory, so that 3,000 records pass through the file.
        NewArchive made(path, 4096);
        for (int i = 0; i < 3000; ++i) {
            const std::string name = "Notes/note" + std::to_string(i) + ".txt";
            const std::string text = "note number " + std::to_string(i * 7919);
            ziptool::NewEntry entry;
            entry.name = name;
            entry.size = entry.compressedSize = text.size();
            entry.crc = crcOf(text);
            entry.mtime = 1700000000 + i;
            ASSERT_TRUE(made.stream().begin(entry));
            ASSERT_TRUE(
                made.stream().write(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
            ASSERT_TRUE(made.stream().end(entry, false));
            expected[name] = text;
        }
        made.commit();
    }
    EXPECT_EQ(expected, testing_support::zipContents(path));
    testing_support::expectAcceptedBy({"unzip", "-tq", path}, "Info-ZIP's unzip");
    // Nothing beside the archive: the directory's file went with the write.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"many.zip"}, names);
}

TEST(ZipWriterTest, ADirectoryFileThatCannotBeMadeFailsTheWrite) {
    const testing_support::TempFolder folder;
    ziptool::ArchivePlace file(folder.path() + "/a.zip", "C:\\a.zip");
    ziptool::TemporaryArchive temporary = file.createTemporary().value();
    ziptool::ZipWriter stream(
        temporary.file(),
        [] { return platform::Result<ziptool::TemporaryArchive>(platform::Error{"no room"}); },
        "C:\\a.zip", 64);
    platform::Status status = platform::success();
    for (int i = 0; i < 10 && status; ++i) {
        const std::string name = "file" + std::to_string(i);
        ziptool::NewEntry entry;
        entry.name = name;
        status = stream.begin(entry);
        if (status)
            status = stream.end(entry, false);
    }
    ASSERT_FALSE(status);
    EXPECT_EQ("no room", status.error().text);
}

TEST(EntryCopyTest, KeepsEveryLayoutByteForByte) {
    const std::vector<Layout> layouts = {
        {"no data descriptor", Descriptor::None, false, "the ledger of 2011\n"},
        {"a signed descriptor", Descriptor::Signed32, false, "the ledger of 2011\n"},
        {"a descriptor without its signature", Descriptor::Bare32, false, "the ledger\n"},
        {"a signed Zip64 descriptor", Descriptor::Signed64, false, "the ledger of 2011\n"},
        {"a Zip64 descriptor without its signature", Descriptor::Bare64, false, "ledger\n"},
        // Its sizes read the same in 32 and 64 bits: the record after it tells.
        {"an empty entry's Zip64 descriptor", Descriptor::Signed64, false, ""},
        {"the offset in the Zip64 field", Descriptor::None, true, "the ledger of 2011\n"},
    };
    const testing_support::TempFolder folder;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const Built built = buildArchive(layout);
        const std::string oldPath = folder.path() + "/old.zip";
        const std::string newPath = folder.path() + "/new.zip";
        writeHostFile(oldPath, built.archive);
        ASSERT_EQ(layout.data, testing_support::zipContents(oldPath)["Ledger/2011.txt"])
            << "libzip reads the old archive otherwise";
        testing_support::removeHostFile(newPath);
        {
            const OldArchive old(oldPath);
            ASSERT_TRUE(old.place);
            ziptool::DirectoryReader reader(old.file, *old.place);
            const std::optional<ziptool::DirectoryRecord> record = reader.next();
            ASSERT_TRUE(record);
            NewArchive made(newPath);
            // An entry of the tool's own first: the old one moves.
            ziptool::NewEntry folderEntry;
            folderEntry.name = "Photos/";
            folderEntry.folder = true;
            ASSERT_TRUE(made.stream().begin(folderEntry));
            ASSERT_TRUE(made.stream().end(folderEntry, false));
            const uint64_t moved = made.stream().position();
            ziptool::ReadAhead ahead(old.file, old.size);
            const platform::Status copied =
                ziptool::copyEntry(ahead, *record, made.stream(), "C:\\old.zip");
            ASSERT_TRUE(copied) << copied.error().text;
            const std::string comment = "old";
            made.commit({reinterpret_cast<const uint8_t*>(comment.data()), comment.size()});

            const std::string written = readHostFile(newPath);
            EXPECT_EQ(built.entryBytes, written.substr(moved, built.entryBytes.size()));
            std::string movedRecord = built.centralRecord;
            const size_t offsetAt = layout.zip64Offset ? 46 + 15 + 4 : 42;
            std::string offset;
            layout.zip64Offset ? put64(offset, moved) : put32(offset, moved);
            movedRecord.replace(offsetAt, offset.size(), offset);
            EXPECT_NE(std::string::npos, written.find(movedRecord))
                << "the central record, but for its offset";
        }
        const auto contents = testing_support::zipContents(newPath);
        EXPECT_EQ(layout.data, contents.at("Ledger/2011.txt"));
        testing_support::expectAcceptedBy({"unzip", "-tq", newPath}, "Info-ZIP's unzip");
    }
}

// Each fault a copy would carry on unseen: the entry cannot be found whole, or
// its local header tells another entry than its directory does (Info-ZIP's and
// 7-Zip's tests reject the copy).
TEST(EntryCopyTest, RefusesAnEntryItCannotFindWhole) {
    struct Damage {
        const char* what;
        Descriptor descriptor;
        size_t at;    // in the entry's bytes, flipped: from its local header, or
        bool fromEnd; // from the descriptor's end
        std::string expected;
    };
    const std::string data = "the ledger of 2011\n";
    // The local header's fields: method, CRC, sizes, and the name after them.
    constexpr size_t method = 8;
    constexpr size_t crc = 14;
    constexpr size_t compressed = 18;
    constexpr size_t size = 22;
    constexpr size_t name = 30;
    const std::vector<Damage> damages = {
        {"no local header", Descriptor::Signed32, 0, false,
         "it has no local header where its directory says"},
        {"a name's length past the archive's end", Descriptor::Signed32, 27, false,
         "its data reach past the archive's end"},
        {"a descriptor with another CRC", Descriptor::Signed32, 12, true,
         "its data descriptor does not match its directory"},
        {"another name", Descriptor::None, name + 3, false,
         "its local header gives another name than its directory"},
        {"another method", Descriptor::None, method, false,
         "its local header gives another method than its directory"},
        {"another CRC", Descriptor::None, crc + 1, false,
         "its local header gives another CRC than its directory"},
        {"another compressed size", Descriptor::None, compressed, false,
         "its local header gives other sizes than its directory"},
        {"another size", Descriptor::None, size + 2, false,
         "its local header gives other sizes than its directory"},
        // The descriptor's entries may leave them 0, but not give others.
        {"another CRC before a descriptor", Descriptor::Signed32, crc, false,
         "its local header gives another CRC than its directory"},
        {"another size before a descriptor", Descriptor::Bare32, size, false,
         "its local header gives other sizes than its directory"},
    };
    const testing_support::TempFolder folder;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const Built built = buildArchive({"", damage.descriptor, false, data});
        const size_t stub = built.archive.find(built.entryBytes);
        const size_t at = damage.fromEnd ? built.entryBytes.size() - damage.at : damage.at;
        std::string archive = built.archive;
        archive[stub + at] = static_cast<char>(archive[stub + at] ^ 0xFF);
        const std::string oldPath = folder.path() + "/old.zip";
        writeHostFile(oldPath, archive);
        const OldArchive old(oldPath);
        ASSERT_TRUE(old.place);
        ziptool::DirectoryReader reader(old.file, *old.place);
        const std::optional<ziptool::DirectoryRecord> record = reader.next();
        ASSERT_TRUE(record);
        NewArchive made(folder.path() + "/new.zip");
        ziptool::ReadAhead ahead(old.file, old.size);
        const platform::Status copied =
            ziptool::copyEntry(ahead, *record, made.stream(), "C:\\old.zip");
        ASSERT_FALSE(copied);
        EXPECT_EQ("Cannot copy the entry Ledger/2011.txt of C:\\old.zip: " + damage.expected +
                      "; it is left as it is",
                  copied.error().text);
    }
}

} // namespace
