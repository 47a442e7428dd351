// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// corvane-zip -x: archives from anyone, read as hostile. Nothing is written
// outside the folder asked for, a file already there is never lost, and a
// file whose data fail their check never appears under its name.
#include "support/hand_zip.h"
#include "support/host_files.h"
#include "support/host_path.h"
#include "support/local_date.h"
#include "support/test_host.h"
#include "support/zip_tool_fixture.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;

const std::string restoreFolder = R"(C:\Restore)";
const std::string handArchive = R"(C:\Zips\hand.zip)";

// Every path below root, links listed and never followed.
std::set<std::string> treeBelow(const std::string& root) {
    std::set<std::string> paths;
    for (auto at = std::filesystem::recursive_directory_iterator(fsPath(root));
         at != std::filesystem::recursive_directory_iterator(); ++at)
        paths.insert(utf8Path(at->path().lexically_relative(fsPath(root))));
    return paths;
}

std::string today() {
    const platform::Date date = localToday();
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

class ExtractTest : public ZipToolTest {
protected:
    std::string restored = t.driveC() + "/Restore";

    ExitStatus extract(const std::string& archive, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"-x", archive, "-d", restoreFolder};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return zipUp(arguments);
    }

    ExitStatus extractHand(const std::vector<HandEntry>& entries,
                           std::vector<std::string> more = {}) {
        writeHostFile(zips + "/hand.zip", handZip(entries));
        return extract(handArchive, std::move(more));
    }

    // The names directly in the restore folder.
    std::set<std::string> restoredNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fsPath(restored)))
            names.insert(utf8Path(entry.path().filename()));
        return names;
    }
};

// One row per way a name could reach outside the folder; each is refused with
// its reason, the good entries beside them are restored, and the whole scratch
// tree gains nothing but what lies in the restore folder.
struct HostileRow {
    const char* rule;
    HandEntry entry;
    const char* reason;       // in the refusal's words; null: restored
    bool windowsOnly = false; // a name only Windows forbids: restored elsewhere
};

TEST_F(ExtractTest, HostileNamesAreRefusedWithTheirReasonAndTheRestIsRestored) {
    const std::vector<HostileRow> rows = {
        {"a name that climbs with ..", storedEntry("../escaped.txt", "x"), "\"..\""},
        {"a .. deeper in the name", storedEntry("inner/../../escaped.txt", "x"), "\"..\""},
        {"a .. behind backslashes", storedEntry("..\\escaped.txt", "x"), "\"..\""},
        {"an absolute POSIX path", storedEntry("/tmp/corvane-escaped.txt", "x"), "absolute"},
        {"a drive and its root", storedEntry("C:\\escaped.txt", "x"), "drive"},
        {"a drive's current folder", storedEntry("C:escaped.txt", "x"), "drive"},
        {"a UNC share", storedEntry("\\\\server\\share\\escaped.txt", "x"), "absolute"},
        {"a long-path prefix", storedEntry("\\\\?\\C:\\escaped.txt", "x"), "absolute"},
        {"a NUL in the name", storedEntry(std::string("nul\0byte.txt", 12), "x"), "control"},
        {"a control character", storedEntry("bell\a.txt", "x"), "control"},
        {"a link out of the folder", linkEntry("up", "../../.."), "outside"},
        {"a link to an absolute path", linkEntry("etc", "/etc"), "absolute"},
        {"a device name", storedEntry("aux.txt", "x"), "device", true},
        {"a device name with spaces", storedEntry("CON .log", "x"), "device", true},
        {"an alternate data stream", storedEntry("file.txt:hidden", "x"), "':'", true},
        {"a character Windows forbids", storedEntry("what?.txt", "x"), "forbids", true},
        {"a trailing dot", storedEntry("trailing.", "x"), "dot or space", true},
        {"a trailing space", storedEntry("trailing ", "x"), "dot or space", true},
        {"a good file", storedEntry("good.txt", "good"), nullptr},
        {"a backslash as separator", storedEntry("Sub\\inner.txt", "inner"), nullptr},
    };
    std::vector<HandEntry> entries;
    for (const HostileRow& row : rows)
        entries.push_back(row.entry);
    writeHostFile(zips + "/hand.zip", handZip(entries));
    const std::set<std::string> before = treeBelow(t.folder.path());

    EXPECT_EQ(ExitStatus::CompletedWithWarnings, extract(handArchive));

    for (const HostileRow& row : rows) {
        SCOPED_TRACE(row.rule);
        const bool refused = row.reason != nullptr && (!row.windowsOnly || onWindows());
        if (refused) {
            EXPECT_NE(std::string::npos, err.find(row.reason)) << err;
        }
    }
    EXPECT_EQ("good", readHostFile(restored + "/good.txt"));
    EXPECT_EQ("inner", readHostFile(restored + "/Sub/inner.txt"));
    const size_t refusals = static_cast<size_t>(std::count(err.begin(), err.end(), '\n'));
    const size_t expected =
        static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const HostileRow& row) {
            return row.reason != nullptr && (!row.windowsOnly || onWindows());
        }));
    EXPECT_EQ(expected, refusals) << err;
    // Nothing new outside the restore folder, by its real path.
    const std::string inside =
        utf8Path(std::filesystem::canonical(fsPath(restored))
                     .lexically_relative(std::filesystem::canonical(fsPath(t.folder.path()))));
    for (const std::string& path : treeBelow(t.folder.path()))
        if (!before.count(path)) {
            EXPECT_EQ(0u, path.find(inside)) << path;
        }
}

// A link inside the folder is made, but never gone through: an entry whose
// path runs through it is refused, so that a link cannot lead a later entry
// anywhere.
TEST_F(ExtractTest, AnEntryThroughALinkIsRefused) {
    if (onWindows())
        GTEST_SKIP() << "links are not restored on Windows";
    makeHostFolder(t.folder.path() + "/outside");
    const std::string outside = t.folder.path() + "/outside";
    EXPECT_EQ(
        ExitStatus::CompletedWithWarnings,
        extractHand({linkEntry("inner", "."), storedEntry("inner/through.txt", "x"),
                     linkEntry("Sub/sideways", "../inner"), storedEntry("Sub/ok.txt", "ok")}));
    EXPECT_NE(std::string::npos, err.find("inner/through.txt: ")) << err;
    EXPECT_FALSE(hostExists(restored + "/through.txt"));
    EXPECT_EQ("ok", readHostFile(restored + "/Sub/ok.txt"));
    EXPECT_EQ(".", std::filesystem::read_symlink(fsPath(restored + "/inner")).string());
    EXPECT_TRUE(std::filesystem::is_empty(fsPath(outside)));
}

// A link already standing in the folder, to a folder outside it, leads no
// entry there either.
TEST_F(ExtractTest, ALinkAlreadyInTheFolderIsNeverFollowed) {
    const std::string outside = t.folder.path() + "/outside";
    makeHostFolder(outside);
    makeHostFolder(restored);
    const Made made = makeLink(restored + "/Sub", outside);
    if (made.unsupported())
        GTEST_SKIP() << made.why;
    ASSERT_TRUE(made) << made.why;
    EXPECT_EQ(ExitStatus::CompletedWithWarnings,
              extractHand({storedEntry("Sub/planted.txt", "x"), storedEntry("good.txt", "good")}));
    EXPECT_NE(std::string::npos, err.find("Sub/planted.txt: ")) << err;
    EXPECT_TRUE(std::filesystem::is_empty(fsPath(outside)));
    EXPECT_EQ("good", readHostFile(restored + "/good.txt"));
}

TEST_F(ExtractTest, NamesDifferingOnlyInCaseAreOneFileOnWindows) {
    EXPECT_EQ(onWindows() ? ExitStatus::CompletedWithWarnings : ExitStatus::Success,
              extractHand({storedEntry("Readme.txt", "first"), storedEntry("README.TXT", "second"),
                           storedEntry("Docs/a.txt", "a"), storedEntry("DOCS/b.txt", "b")}));
    EXPECT_EQ("first", readHostFile(restored + "/Readme.txt"));
    if (onWindows()) {
        EXPECT_NE(std::string::npos, err.find("README.TXT: differs from Readme.txt")) << err;
        EXPECT_NE(std::string::npos, err.find("DOCS/b.txt: differs from Docs")) << err;
        EXPECT_EQ((std::set<std::string>{"Docs", "Readme.txt"}), restoredNames());
    } else {
        EXPECT_EQ("second", readHostFile(restored + "/README.TXT"));
    }
}

// Data that do not match their record: the entry is named, nothing stands
// under its name, no temporary file is left, and a file that was there stays.
struct DamagedRow {
    const char* rule;
    HandEntry entry;
    const char* reason;
};

TEST_F(ExtractTest, DataThatFailTheirCheckLeaveNoFileUnderTheName) {
    HandEntry wrongCrc = storedEntry("wrong-crc.txt", "the data as they are");
    wrongCrc.crc ^= 1;
    HandEntry longer = deflatedEntry("longer.txt", std::string(100000, 'z'));
    longer.size = 1000;
    HandEntry shorter = deflatedEntry("shorter.txt", "short");
    shorter.size = 50;
    HandEntry deflatedCrc = deflatedEntry("deflated-crc.txt", std::string(5000, 'q'));
    deflatedCrc.crc ^= 0x100;
    HandEntry broken = deflatedEntry("broken.txt", randomBytes(3000));
    broken.data[broken.data.size() / 2] ^= 0x5A;
    broken.data.resize(broken.data.size() - 20);
    // Past a MiB an entry streams through zlib instead of being inflated whole.
    HandEntry largeCrc = deflatedEntry("large-crc.bin", randomBytes(3u << 20));
    largeCrc.crc ^= 1;
    HandEntry largeLonger = deflatedEntry("large-longer.txt", std::string(3u << 20, 'z'));
    largeLonger.size = 3u << 19;
    // A local header telling of another entry than its record.
    HandEntry otherName = storedEntry("other-name.txt", "named twice");
    otherName.localName = "other-nome.txt";
    HandEntry otherSize = storedEntry("other-size.txt", "sized twice");
    otherSize.compressedSize = 9;
    otherSize.size = 9;
    const std::vector<DamagedRow> rows = {
        {"a local header of another name", otherName, "its local header gives another name"},
        {"a local header of other sizes", otherSize, "its local header gives other sizes"},
        {"a large entry with the wrong CRC", largeCrc, "CRC"},
        {"a large entry with more data than its size", largeLonger, "more than the 1572864 bytes"},
        {"a stored entry with the wrong CRC", wrongCrc, "CRC"},
        {"more data than the size says", longer, "more than the 1000 bytes"},
        {"less data than the size says", shorter, "not the 50"},
        {"a deflated entry with the wrong CRC", deflatedCrc, "CRC"},
    };
    for (const DamagedRow& row : rows) {
        SCOPED_TRACE(row.rule);
        removeHostFile(zips + "/hand.zip");
        std::filesystem::remove_all(fsPath(restored));
        makeHostFolder(restored);
        writeHostFile(restored + "/kept.txt", "the user's own");
        HandEntry overKept = row.entry;
        overKept.name = "kept.txt";
        EXPECT_EQ(
            ExitStatus::CompletedWithWarnings,
            extractHand({row.entry, overKept, storedEntry("good.txt", "good")}, {"--replace"}));
        EXPECT_NE(std::string::npos, err.find(std::string(row.entry.name) + ": ")) << err;
        EXPECT_NE(std::string::npos, err.find(row.reason)) << err;
        EXPECT_EQ("the user's own", readHostFile(restored + "/kept.txt"));
        EXPECT_EQ((std::set<std::string>{"good.txt", "kept.txt"}), restoredNames());
    }
    // A damaged stream, whatever zlib makes of it, is never put in place.
    std::filesystem::remove_all(fsPath(restored));
    EXPECT_EQ(ExitStatus::CompletedWithWarnings, extractHand({broken}));
    EXPECT_NE(std::string::npos, err.find("broken.txt: ")) << err;
    EXPECT_TRUE(restoredNames().empty());
}

// Entries whose records declare more than the disk holds: the run stops
// before it writes anything, saying so, rather than fill the disk for nothing.
TEST_F(ExtractTest, MoreThanTheDiskHoldsStopsBeforeWriting) {
    HandEntry huge = deflatedEntry("huge.bin", "the records say an exbibyte");
    huge.size = 0xFFFFFFFF; // in the Zip64 field instead
    put16(huge.centralExtra, 0x0001);
    put16(huge.centralExtra, 8);
    put64(huge.centralExtra, uint64_t{1} << 60);
    EXPECT_EQ(ExitStatus::Failure, extractHand({storedEntry("first.txt", "first"), huge}));
    EXPECT_NE(std::string::npos, err.find("its files need 1152921504606846981 bytes")) << err;
    EXPECT_NE(std::string::npos, err.find("nothing was restored")) << err;
    EXPECT_TRUE(restoredNames().empty());
    // Chosen by name, the small one alone fits.
    EXPECT_EQ(ExitStatus::Success,
              extractHand({storedEntry("first.txt", "first"), huge}, {"first.txt"}));
    EXPECT_EQ("first", readHostFile(restored + "/first.txt"));
}

// Which name an entry comes back under: Info-ZIP's Unicode path field where
// it is of the name the record holds, checked like any name; a name in code
// page 437 as the characters it stands for where names are UTF-16, byte for
// byte elsewhere.
struct NamedRow {
    const char* rule;
    std::string recordName;
    std::optional<std::string> unicodeField; // its UTF-8 name
    bool fieldOfThisName;                    // its CRC is of the record's name
    std::string restoredAs;                  // empty: refused
};

TEST_F(ExtractTest, EachEntryComesBackUnderTheNameItStoodFor) {
    const std::string cp437Name = "caf\x82.txt";
    const std::vector<NamedRow> rows = {
        {"a Unicode path field", "resume.txt", "r\xc3\xa9sum\xc3\xa9.txt", true,
         "r\xc3\xa9sum\xc3\xa9.txt"},
        {"a stale Unicode path field", "resume.txt", "r\xc3\xa9sum\xc3\xa9.txt", false,
         "resume.txt"},
        {"a Unicode path field that is no UTF-8", "resume.txt", "r\xe9sum\xe9.txt", true,
         "resume.txt"},
        {"a Unicode path field leading outside", "escape.txt", "../escape.txt", true, ""},
        {"a name in code page 437", cp437Name, std::nullopt, false,
         onWindows() ? "caf\xc3\xa9.txt" : cp437Name},
    };
    for (const NamedRow& row : rows) {
        SCOPED_TRACE(row.rule);
        std::filesystem::remove_all(fsPath(restored));
        HandEntry entry = storedEntry(row.recordName, "the letter");
        if (row.unicodeField) {
            const std::string field = *row.unicodeField;
            put16(entry.centralExtra, 0x7075);
            put16(entry.centralExtra, 5 + field.size());
            entry.centralExtra += '\x01';
            put32(entry.centralExtra, crcOf(row.fieldOfThisName ? row.recordName : "other.txt"));
            entry.centralExtra += field;
        }
        const ExitStatus status = extractHand({entry});
        if (row.restoredAs.empty()) {
            EXPECT_EQ(ExitStatus::CompletedWithWarnings, status);
            EXPECT_FALSE(hostExists(t.driveC() + "/escape.txt"));
            EXPECT_TRUE(restoredNames().empty());
            continue;
        }
        EXPECT_EQ(ExitStatus::Success, status) << err;
        EXPECT_EQ(std::set<std::string>{row.restoredAs}, restoredNames());
    }
}

// Methods Corvane cannot read are named, never crashed on.
TEST_F(ExtractTest, EntriesOfMethodsCorvaneCannotReadAreNamed) {
    HandEntry deflate64 = storedEntry("deflate64.bin", "not really deflate64");
    deflate64.method = 9;
    HandEntry aes = storedEntry("aes.bin", "not really aes");
    aes.method = 99;
    aes.flags = 1;
    HandEntry traditional = storedEntry("zipcrypto.bin", "not really encrypted");
    traditional.flags = 1;
    EXPECT_EQ(ExitStatus::CompletedWithWarnings,
              extractHand({deflate64, aes, traditional, storedEntry("good.txt", "good")}));
    EXPECT_NE(std::string::npos,
              err.find("deflate64.bin: uses a method Corvane cannot read (Deflate64)"))
        << err;
    EXPECT_NE(std::string::npos, err.find("aes.bin: is encrypted")) << err;
    EXPECT_NE(std::string::npos, err.find("zipcrypto.bin: is encrypted")) << err;
    EXPECT_EQ((std::set<std::string>{"good.txt"}), restoredNames());
}

// What becomes of a file already at an entry's name.
struct ExistingRow {
    const char* rule;
    std::vector<std::string> options;
    bool sameAsEntry;            // the file there is the entry's own, time included
    std::string atName;          // what the name holds afterwards
    std::set<std::string> names; // what the folder holds afterwards
    bool sameFile;               // the name still holds the file that was there
};

TEST_F(ExtractTest, AFileAlreadyThereIsNeverLost) {
    const std::string restoredCopy = "letter (restored " + today() + ").txt";
    const std::string entryData(20000, 'a');
    const std::vector<ExistingRow> rows = {
        {"by default both are kept", {}, false, "changed", {"letter.txt", restoredCopy}, true},
        {"--replace replaces it", {"--replace"}, false, entryData, {"letter.txt"}, false},
        {"--skip leaves it", {"--skip"}, false, "changed", {"letter.txt"}, true},
        {"an identical file is left alone", {}, true, entryData, {"letter.txt"}, true},
        {"even with --replace", {"--replace"}, true, entryData, {"letter.txt"}, true},
    };
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    for (const ExistingRow& row : rows) {
        SCOPED_TRACE(row.rule);
        std::filesystem::remove_all(fsPath(restored));
        ASSERT_EQ(ExitStatus::Success, extract(johnsArchive, {"letter.txt"})) << err;
        const std::string letter = restored + "/letter.txt";
        if (!row.sameAsEntry)
            writeHostFile(letter, "changed");
        // A second name of the file there, outside the folder: a file put in
        // its place leaves the twin behind.
        const std::string twin = t.folder.path() + "/twin";
        removeHostFile(twin);
        if (!onWindows())
            std::filesystem::create_hard_link(fsPath(letter), fsPath(twin));
        std::vector<std::string> more = row.options;
        more.push_back("letter.txt");
        EXPECT_EQ(ExitStatus::Success, extract(johnsArchive, more)) << err;
        EXPECT_EQ(row.atName, readHostFile(letter));
        EXPECT_EQ(row.names, restoredNames());
        if (!onWindows()) {
            EXPECT_EQ(row.sameFile ? 2u : 1u, std::filesystem::hard_link_count(fsPath(letter)));
        }
    }
}

TEST_F(ExtractTest, ASecondRestoredCopyOfTheDayIsNumbered) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    makeHostFolder(restored);
    for (int run = 0; run < 2; ++run) {
        writeHostFile(restored + "/letter.txt", "mine");
        ASSERT_EQ(ExitStatus::Success, extract(johnsArchive, {"letter.txt"})) << err;
    }
    EXPECT_EQ((std::set<std::string>{"letter.txt", "letter (restored " + today() + ").txt",
                                     "letter (restored " + today() + " 2).txt"}),
              restoredNames());
}

// What a POSIX tool kept of a file: its permission bits, but never setuid,
// setgid or sticky; and a folder's time, set after the files written into it.
TEST_F(ExtractTest, PermissionsAndFolderTimesComeBack) {
    HandEntry tool = storedEntry("Dir/tool", "#!/bin/sh\n");
    tool.unixMode = 0106755;
    HandEntry secret = storedEntry("Dir/secret", "s");
    secret.unixMode = 0100640;
    HandEntry folder = storedEntry("Dir/", "");
    folder.unixMode = 041777;
    folder.dosDate = ((1999 - 1980) << 9) | (12 << 5) | 31;
    ASSERT_EQ(ExitStatus::Success, extractHand({folder, tool, secret})) << err;
    const auto local = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm time{};
        time.tm_year = year - 1900;
        time.tm_mon = month - 1;
        time.tm_mday = day;
        time.tm_hour = hour;
        time.tm_min = minute;
        time.tm_sec = second;
        time.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&time));
    };
    const auto unixSeconds = [](const std::string& path) {
        const auto since = std::filesystem::last_write_time(fsPath(path)) -
                           std::filesystem::file_time_type::clock::now() +
                           std::chrono::system_clock::now();
        return static_cast<int64_t>(
            std::chrono::round<std::chrono::seconds>(since.time_since_epoch()).count());
    };
    EXPECT_EQ(local(1999, 12, 31, 14, 3, 22), unixSeconds(restored + "/Dir"));
    EXPECT_EQ(local(2011, 8, 1, 14, 3, 22), unixSeconds(restored + "/Dir/tool"));
    if (!onWindows()) {
        using std::filesystem::perms;
        EXPECT_EQ(perms(0755),
                  std::filesystem::status(fsPath(restored + "/Dir/tool")).permissions());
        EXPECT_EQ(perms(0640),
                  std::filesystem::status(fsPath(restored + "/Dir/secret")).permissions());
        EXPECT_EQ(perms(0777), std::filesystem::status(fsPath(restored + "/Dir")).permissions());
    }
}

} // namespace
