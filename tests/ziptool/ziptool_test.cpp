// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/host_files.h"
#include "support/host_path.h"
#include "support/job_arguments.h"
#include "support/no_dac.h"
#include "support/test_host.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"
#include "zipjob/tool_progress.h"

#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

// The fixture's helpers: host files, archives and the commands that check them.
using namespace testing_support;
using ziptool::ExitStatus;

// The expected names stand in byte order: capitals come before small letters, so letter.txt is
// last. Empty/ gets an entry of its own because no file's path would recreate it; Taxes and Photos
// need none.
TEST_F(ZipToolTest, ArchivesEveryFileWithItsPathAndKeepsEmptyFolders) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    const auto entries = zipContents(zip);
    EXPECT_EQ((std::vector<std::string>{"Empty/", "Photos/é-holiday.jpg", "Taxes/2011.csv",
                                        "letter.txt"}),
              zipNames(zip));
    EXPECT_EQ(std::string(20000, 'a'), entries.at("letter.txt"));
    EXPECT_EQ(randomBytes(50000), entries.at("Photos/é-holiday.jpg"));
    expectAcceptedBy({"unzip", "-tq", zip}, "Info-ZIP accepts it");
    // testzip() returns None when every CRC matches, and each later test is true on a fault.
    // sys.exit(True) ends with status 1 and sys.exit(False) with 0, so a single fault fails the
    // command. 0x800 is the flag for a UTF-8 name; method 8 is deflate, 0 is stored.
    expectAcceptedBy({"python3", "-c",
                      "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                      "sys.exit(z.testzip() is not None or "
                      "(z.getinfo(\"Photos/é-holiday.jpg\").flag_bits & 0x800) == 0 or "
                      "z.getinfo(\"letter.txt\").compress_type != 8 or "
                      "z.getinfo(\"Photos/é-holiday.jpg\").compress_type != 0)",
                      zip},
                     "Python accepts it; UTF-8 names are flagged; text is deflated, random data "
                     "stored");
}

TEST_F(ZipToolTest, FoldersAlreadyTakenAndKernelFoldersAreKeptAsEmptyFolders) {
    if (onWindows())
        GTEST_SKIP() << "links, /proc and a FIFO: what a Linux source holds";
    ASSERT_TRUE(makeLink(docs + "/TaxesAgain", "Taxes"));
    // This link leads back to the source folder itself. A walk that followed it would come to
    // Photos/up again and again without end, so it must become the single entry Photos/up/.
    ASSERT_TRUE(makeLink(docs + "/Photos/up", ".."));
    ASSERT_TRUE(makeLink(docs + "/proc", "/proc"));
    // Opening a FIFO waits for a writer that never comes: it is never opened.
    ASSERT_TRUE(makeFifo(docs + "/pipe"));
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    // The pipe has no entry at all, yet the run still counts as a success. In byte order "up"
    // precedes "é", whose first UTF-8 byte is 0xC3.
    EXPECT_EQ((std::vector<std::string>{"Empty/", "Photos/up/", "Photos/é-holiday.jpg",
                                        "Taxes/2011.csv", "TaxesAgain/", "letter.txt", "proc/"}),
              zipNames(zip));
}

TEST_F(ZipToolTest, UpdatingAddsAndReplacesAndKeepsTheRestByteForByte) {
    ASSERT_EQ(ExitStatus::Success, zipUp());
    const std::string photoBefore = zipStoredData(zip, "Photos/é-holiday.jpg");
    const std::string csvBefore = zipStoredData(zip, "Taxes/2011.csv");
    // The length changes from 20,000 to 30,000 as well, so seeing this change does not depend on
    // the file's time moving between two quick writes.
    writeHostFile(docs + "/letter.txt", std::string(30000, 'b'));
    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp());
    const auto entries = zipContents(zip);
    EXPECT_EQ(std::string(30000, 'b'), entries.at("letter.txt"));
    EXPECT_EQ("new", entries.at("new.txt"));
    EXPECT_EQ(photoBefore, zipStoredData(zip, "Photos/é-holiday.jpg"));
    EXPECT_EQ(csvBefore, zipStoredData(zip, "Taxes/2011.csv"));
    // A file gone from the source keeps its entry.
    removeHostFile(docs + "/new.txt");
    ASSERT_EQ(ExitStatus::Success, zipUp());
    EXPECT_EQ("new", zipContents(zip).at("new.txt"));
}

TEST_F(ZipToolTest, ASecondUpdateOfAnUnchangedTreeLeavesTheArchiveAlone) {
    ASSERT_EQ(ExitStatus::Success, zipUp());
    // Equal bytes alone would not prove the archive was left alone, since a rewrite could produce
    // the same ones. The identity is compared too, to tell a replaced file from an untouched one.
    const std::string before = fileIdentity(zip);
    const std::string bytes = readHostFile(zip);
    ASSERT_EQ(ExitStatus::Success, zipUp());
    EXPECT_EQ(before, fileIdentity(zip)) << "not rewritten";
    EXPECT_EQ(bytes, readHostFile(zip));
    EXPECT_NE(std::string::npos, out.find("up to date"));
}

TEST_F(ZipToolTest, ProgressCountsEveryFileAndByteAsTheWindowReadsIt) {
    // Beside the fixture's small files: one read whole, one stored as it is and
    // one deflated in chunks, each told once its data are in.
    writeHostFile(docs + "/big/random.bin", randomBytes(17u << 20));
    writeHostFile(docs + "/big/text.txt", std::string(17u << 20, 't'));
    // letter.txt, 2011.csv, the photo and two files of 17,825,792 bytes make 35,721,604 bytes in 5
    // files. The empty folder adds to neither count, so a file added to the fixture changes both
    // numbers.
    const uint64_t bytes = 20000 + 20 + 50000 + 2 * (17u << 20);
    struct Row {
        const char* name;
        bool flag;
        bool environment;
    };
    for (const Row& row : {Row{"asked for by --progress", true, false},
                           Row{"asked for by the environment", false, true}}) {
        SCOPED_TRACE(row.name);
        // Without this the second row would find its archive up to date, and there would be no
        // files to store and count.
        removeHostFile(zip);
        if (row.environment)
            setEnvironment("CORVANE_ZIP_PROGRESS", "1");
        std::vector<std::string> arguments = windowJob();
        if (row.flag)
            arguments.insert(arguments.begin(), "--progress");
        ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
        // Cleared before the next run, because the checks after the loop need a run in which
        // nothing asks for progress.
        unsetEnvironment("CORVANE_ZIP_PROGRESS");
        // Position 0 means the totals come before everything else in the output, so a reader knows
        // them before the first file is reported.
        EXPECT_EQ(0u, out.find("storing 5 files, " + std::to_string(bytes) + " bytes\n")) << out;
        corvane::ToolProgress progress;
        progress.feed(out);
        EXPECT_EQ(5u, progress.filesDone());
        EXPECT_EQ(bytes, progress.bytesDone());
        EXPECT_NE(std::string::npos, out.find("stored: Photos/é-holiday.jpg (50000 bytes)\n"));
    }
    ASSERT_EQ(ExitStatus::Success, zipUp());
    // "stor" matches both the opening "storing" line and each "stored:" line, so one search rules
    // out both.
    EXPECT_EQ(std::string::npos, out.find("stor")) << "silent unless asked";
    ASSERT_EQ(ExitStatus::Success, zipUp(withOption(windowJob(), "--progress")));
    EXPECT_EQ(std::string::npos, out.find("stor")) << "nothing to store, nothing to count";
}

TEST_F(ZipToolTest, AnUpdateSeesEveryKindOfChange) {
    struct Row {
        const char* name;
        std::function<void(const std::string& docs)> change;
        std::string entry;
        std::string expected;
    };
    // The rows share one tree and one archive, and earlier changes stay in place. The first run in
    // each pass brings the archive up to date, so the second has only that row's change to find.
    const Row rows[] = {
        {"same size, another time",
         [](const std::string& d) {
             const std::filesystem::path letter = fsPath(d + "/letter.txt");
             const auto time = std::filesystem::last_write_time(letter);
             writeHostFile(d + "/letter.txt", std::string(20000, 'b'));
             // Set after the write, which would otherwise leave the current time. The new time is
             // 400 days earlier than the old one: a file must count as changed when its time
             // differs, not only when it is newer.
             std::filesystem::last_write_time(letter, time - std::chrono::hours(24 * 400));
         },
         "letter.txt", std::string(20000, 'b')},
        {"a new file", [](const std::string& d) { writeHostFile(d + "/new.txt", "new"); },
         "new.txt", "new"},
        {"a new empty folder", [](const std::string& d) { makeHostFolder(d + "/Later"); }, "Later/",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        row.change(docs);
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        EXPECT_EQ(std::string::npos, out.find("up to date"));
        EXPECT_EQ(row.expected, zipContents(zip).at(row.entry));
    }
}

TEST_F(ZipToolTest, AnUnreadableFileIsSkippedAndNamed) {
    writeHostFile(docs + "/secret.txt", "secret");
    Made made;
    const auto held = makeUnreadable(docs + "/secret.txt", made);
    ASSERT_TRUE(made) << made.why;
    // Root's right to override file modes would let the tool read the file anyway, so the run goes
    // without it. Status and messages come back joined, as in "1|corvane-zip: warning: ...", and
    // the checks read that string instead of err.
    const std::string result = runWithoutDacOverride(
        [this] { return std::to_string(static_cast<int>(zipUp())) + "|" + err; });
    // A skipped file shows in the exit status as 1, but the archive is still written with the
    // other files, as the last checks confirm.
    EXPECT_EQ('1', result[0]) << result;
    // The folders as the tool met them: as spelled on disk on Linux, as given on Windows.
    const std::string user = onWindows() ? "John" : "john";
    EXPECT_NE(std::string::npos, result.find("corvane-zip: warning: skipped C:\\Users\\" + user +
                                             "\\Documents\\secret.txt: " + unreadableReason()))
        << result;
    const auto entries = zipContents(zip);
    EXPECT_FALSE(entries.count("secret.txt"));
    EXPECT_TRUE(entries.count("letter.txt"));
}

TEST_F(ZipToolTest, AZipPathThatIsALinkKeepsTheLink) {
    const std::string real = t.folder.path() + "/elsewhere/real.zip";
    makeHostFolder(t.folder.path() + "/elsewhere");
    writeHostFile(real, "");
    // Nothing stands at the target now, so the link dangles when the tool runs. The archive has to
    // be created where the link points, without a new file taking the link's place.
    removeHostFile(real);
    const Made made = makeLink(zip, real);
    if (made.unsupported())
        GTEST_SKIP() << made.why;
    ASSERT_TRUE(made) << made.why;
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(fsPath(zip)));
    EXPECT_EQ(4u, zipContents(real).size());
}

TEST_F(ZipToolTest, AFolderEndingInABackslashIsTakenWhole) {
    ASSERT_EQ(ExitStatus::Success, zipUp(typedJob(R"(C:\Zips\d.zip)")));
    EXPECT_EQ(4u, zipContents(zips + "/d.zip").size());
    // No .csv lies directly in Documents: -r carries the pattern down to Taxes\2011.csv. The entry
    // is named 2011.csv, without its folder.
    ASSERT_EQ(ExitStatus::Success,
              zipUp({"-r", "-u", R"(C:\Zips\flat.zip)", R"(C:\Users\John\Documents\*.csv)"}));
    EXPECT_EQ((std::map<std::string, std::string>{{"2011.csv", "year,amount\n2011,42\n"}}),
              zipContents(zips + "/flat.zip"));
}

TEST_F(ZipToolTest, UnknownSwitchesAreUsageErrors) {
    // -x with -d extracts an archive; here it comes without -d and with a second path. The next
    // line names an archive but nothing to put in it.
    EXPECT_EQ(ExitStatus::UsageError, zipUp({"-x", "a.zip", "C:\\"}));
    EXPECT_EQ(ExitStatus::UsageError, zipUp({"-u", "a.zip"}));
    EXPECT_EQ(ExitStatus::Success, zipUp({"--help"}));
    EXPECT_NE(std::string::npos, out.find("Exit codes"));
}

TEST_F(ZipToolTest, MoreThan65535EntriesMakeAZip64Archive) {
    // Under Wine every file made goes through its server: 66,000 of them take
    // longer than a test may. The archive format is the same on both systems.
    if (onWindows())
        GTEST_SKIP() << "66,000 files take too long to make under Wine";
    const std::string many = t.driveC() + "/Many";
    makeHostFolder(many);
    // The classic end record counts entries in 16 bits, so 66,000 is 465 more than 65,535. The
    // Python check and the name f65999 below repeat this number and must change with it.
    constexpr int count = 66000;
    for (int i = 0; i < count; ++i) {
        // Opening the stream creates an empty file, and the end of each pass closes it, so the
        // loop never holds more than one open.
        std::ofstream file(fsPath(many + "/f" + std::to_string(i)));
        ASSERT_TRUE(file);
    }
    ASSERT_EQ(ExitStatus::Success, zipUp({"-upr", R"(C:\Zips\many.zip)", R"(C:\Many\)"})) << err;
    expectAcceptedBy({"python3", "-c",
                      "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                      "sys.exit(len(z.infolist()) != 66000 or z.testzip() is not None)",
                      zips + "/many.zip"},
                     "66000 entries, each read back");
    expectAcceptedBy({"unzip", "-tq", zips + "/many.zip"});

    // The quick look at a Zip64 directory sees nothing changed, then one change.
    ASSERT_EQ(ExitStatus::Success, zipUp({"-upr", R"(C:\Zips\many.zip)", R"(C:\Many\)"})) << err;
    EXPECT_NE(std::string::npos, out.find("up to date"));
    // The last file made, empty until now, grows to 7 bytes. Its entry lies beyond what a 16-bit
    // count could reach.
    writeHostFile(many + "/f65999", "changed");
    ASSERT_EQ(ExitStatus::Success, zipUp({"-upr", R"(C:\Zips\many.zip)", R"(C:\Many\)"})) << err;
    EXPECT_EQ(std::string::npos, out.find("up to date"));
}

TEST_F(ZipToolTest, ALargeFileMixingRandomAndTextChunksIsOneStreamThatReadsBack) {
    // Random chunks go in as stored blocks, text chunks deflated, in one stream.
    std::string data = randomBytes(9u << 20, 1);
    data += std::string(9u << 20, 't');
    // The odd 12,345 bytes keep the file from ending on a whole MiB, so the last piece is a short
    // one.
    data += randomBytes((6u << 20) + 12345, 2);
    writeHostFile(docs + "/Images/mixed.img", data);
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(nullptr, archive);
    zip_stat_t st;
    ASSERT_EQ(0, zip_stat(archive, "Images/mixed.img", 0, &st));
    zip_close(archive);
    // An entry has one method for all its data, so random chunks can stay uncompressed only as
    // stored blocks within the deflate stream.
    EXPECT_EQ(ZIP_CM_DEFLATE, st.comp_method);
    EXPECT_LT(st.comp_size, data.size() - (8u << 20)) << "the text shrank";
    // The random parts are 15,740,985 bytes, which leaves 65,536 for everything else. Stored
    // blocks cost 5 bytes per 65,535 at best, about 1.2 KB here, and deflate shrinks 9 MiB of one
    // letter to no less than about 9 KB.
    EXPECT_LT(st.comp_size, data.size() - (9u << 20) + (64u << 10)) << "random chunks barely grew";
    // Compared with == inside EXPECT_TRUE so that a failure does not print two strings of 24 MiB
    // each.
    EXPECT_TRUE(data == zipContents(zip).at("Images/mixed.img")) << "the data read back differ";
    expectAcceptedBy({"unzip", "-tq", zip});
}

TEST_F(ZipToolTest, AFileAbove4GiBRoundTrips) {
    const std::string big = docs + "/Images/disk.img";
    makeHostFolder(docs + "/Images");
    // 4,294,967,304 bytes is 9 more than a 32-bit size field can hold; cut to 32 bits it would
    // read as 8.
    makeHostFile(big, (4LL << 30) + 8); // sparse: takes no space
    {
        // Opening with in as well as out keeps the file's length; out alone would truncate it to
        // nothing.
        std::fstream file(fsPath(big), std::ios::binary | std::ios::in | std::ios::out);
        file.write("start", 5);
        // "end" fills the last three bytes, all beyond 4 GiB, so a copy that stopped at the 32-bit
        // limit would lose it.
        file.seekp((4LL << 30) + 5);
        file.write("end", 3);
        ASSERT_TRUE(file);
    }
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(nullptr, archive);
    zip_stat_t st;
    ASSERT_EQ(0, zip_stat(archive, "Images/disk.img", 0, &st));
    EXPECT_EQ((4ULL << 30) + 8, st.size);
    zip_file_t* file = zip_fopen(archive, "Images/disk.img", 0);
    char head[5];
    ASSERT_EQ(5, zip_fread(file, head, 5));
    EXPECT_EQ("start", std::string(head, 5));
    zip_fclose(file);
    zip_close(archive);
    // The file is read in pieces of 16 MiB, so it never has to fit in memory. 4 GiB is exactly 256
    // pieces, which leaves a last one of 8 bytes that ends in "end". Python checks the entry's CRC
    // when it reaches the end, and a mismatch raises an error that fails the command.
    expectAcceptedBy({"python3", "-c",
                      "import sys,zipfile,zlib\n"
                      "z=zipfile.ZipFile(sys.argv[1]); crc=0\n"
                      "with z.open(\"Images/disk.img\") as f:\n"
                      "  while True:\n"
                      "    b=f.read(1<<24)\n"
                      "    if not b: break\n"
                      "    crc=zlib.crc32(b,crc); last=b\n"
                      "sys.exit(last[-3:]!=b\"end\")",
                      zip},
                     "the whole file reads back, its end included");
}

} // namespace
