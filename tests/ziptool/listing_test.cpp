// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// corvane-zip -l: a line per entry that a program can split on tabs, whatever
// the names hold, and a record that points outside the archive named, never
// followed.
#include "support/hand_zip.h"
#include "support/zip_tool_fixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;

const std::string handArchive = R"(C:\Zips\hand.zip)";

std::string hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

class ListingTest : public ZipToolTest {
protected:
    ExitStatus list(const std::vector<HandEntry>& entries) {
        writeHostFile(zips + "/hand.zip", handZip(entries));
        return zipUp({"-l", handArchive});
    }
};

TEST_F(ListingTest, EachEntryIsOneLineOfTabSeparatedFields) {
    HandEntry folder = storedEntry("Photos/", "");
    HandEntry link = linkEntry("latest", "Photos/a.jpg");
    ASSERT_EQ(ExitStatus::Success,
              list({storedEntry("letter.txt", "Dear John"),
                    deflatedEntry("Taxes/2011.csv", std::string(1000, '4')), folder, link}))
        << err;
    // The DOS time is local time: it reads back as written in any zone. The
    // CRCs are Python's zlib.crc32 of the same data.
    const std::string deflatedSize =
        std::to_string(deflatedEntry("x", std::string(1000, '4')).data.size());
    EXPECT_EQ("letter.txt\t9\t9\t2011-08-01T14:03:22\te79ab551\tstored\tfile\n"
              "Taxes/2011.csv\t1000\t" +
                  deflatedSize +
                  "\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile\n"
                  "Photos/\t0\t0\t2011-08-01T14:03:22\t00000000\tstored\tfolder\n"
                  "latest\t12\t12\t2011-08-01T14:03:22\t" +
                  hex8(crcOf("Photos/a.jpg")) + "\tstored\tlink\n",
              out);
}

TEST_F(ListingTest, NamesCannotBreakALine) {
    ASSERT_EQ(ExitStatus::Success,
              list({storedEntry("tab\there", "1"), storedEntry("new\nline", "2"),
                    storedEntry("back\\slash", "3"), storedEntry("bell\a", "4"),
                    storedEntry("caf\xe9.txt", "5")}))
        << err;
    std::vector<std::string> names;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        names.push_back(line.substr(0, line.find('\t')));
        EXPECT_EQ(6, std::count(line.begin(), line.end(), '\t')) << line;
        at = end + 1;
    }
    // A name in no known encoding is left as its bytes are.
    EXPECT_EQ((std::vector<std::string>{"tab\\there", "new\\nline", "back\\\\slash", "bell\\x07",
                                        "caf\xe9.txt"}),
              names);
}

// Each record is checked against the file before anything of it is shown: an
// offset or size that reaches past the archive is named with its reason, and
// the entries beside it are listed.
TEST_F(ListingTest, ARecordPointingOutsideTheArchiveIsNamed) {
    HandEntry pastTheEnd = storedEntry("past-the-end.txt", "x");
    pastTheEnd.localHeader = 0x7FFFFFF0;
    HandEntry tooLarge = storedEntry("too-large.txt", "x");
    tooLarge.compressedSize = 0xFFFFFFF0;
    // Zip64 values that a sum with the header's size would wrap around.
    HandEntry wrapsOffset = storedEntry("wraps-offset.txt", "x");
    wrapsOffset.localHeader = 0xFFFFFFFF;
    put16(wrapsOffset.centralExtra, 0x0001);
    put16(wrapsOffset.centralExtra, 8);
    put64(wrapsOffset.centralExtra, UINT64_MAX - 10);
    HandEntry wrapsSize = storedEntry("wraps-size.txt", "x");
    wrapsSize.compressedSize = 0xFFFFFFFF;
    put16(wrapsSize.centralExtra, 0x0001);
    put16(wrapsSize.centralExtra, 8);
    put64(wrapsSize.centralExtra, UINT64_MAX - 10);
    HandEntry missingZip64 = storedEntry("missing-zip64.txt", "x");
    missingZip64.localHeader = 0xFFFFFFFF;
    EXPECT_EQ(ExitStatus::CompletedWithWarnings,
              list({pastTheEnd, storedEntry("good.txt", "good"), tooLarge, wrapsOffset, wrapsSize,
                    missingZip64}));
    EXPECT_EQ(0u, out.find("good.txt\t4\t")) << out;
    EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
    EXPECT_NE(std::string::npos, err.find("skipped wraps-offset.txt: its local header lies past"))
        << err;
    EXPECT_NE(std::string::npos, err.find("skipped wraps-size.txt: its data run past")) << err;
    EXPECT_NE(std::string::npos, err.find("skipped missing-zip64.txt: its Zip64 field lacks"))
        << err;
    EXPECT_NE(std::string::npos,
              err.find("skipped past-the-end.txt: its local header lies past the archive's end"))
        << err;
    EXPECT_NE(std::string::npos, err.find("skipped too-large.txt: its data run past")) << err;
}

TEST_F(ListingTest, AFileThatIsNoArchiveIsRefusedAsTheUpdateRefusesIt) {
    writeHostFile(zips + "/hand.zip", "no archive at all, just text");
    EXPECT_EQ(ExitStatus::Failure, zipUp({"-l", handArchive}));
    EXPECT_NE(std::string::npos, err.find("Not a zip archive")) << err;
    EXPECT_TRUE(out.empty()) << out;
}

// An end record that counts more entries than its directory holds: the
// update's reader refuses the archive, and so does the listing, whatever it
// could show of it.
TEST_F(ListingTest, ADirectoryShorterThanItsCountIsRefused) {
    std::string zip = handZip({storedEntry("a.txt", "a"), storedEntry("b.txt", "b")});
    const size_t end = zip.size() - 22;
    zip[end + 8] = 3;  // entries on this disk
    zip[end + 10] = 3; // entries in all
    writeHostFile(zips + "/hand.zip", zip);
    EXPECT_EQ(ExitStatus::Failure, zipUp({"-l", handArchive}));
    EXPECT_NE(std::string::npos, err.find("Zip archive inconsistent")) << err;
    EXPECT_TRUE(out.empty()) << out;
}

// The tool's own archive lists as what it was made of.
TEST_F(ListingTest, OurOwnArchiveListsItsFilesAndFolders) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    ASSERT_EQ(ExitStatus::Success, zipUp({"-l", johnsArchive})) << err;
    EXPECT_NE(std::string::npos, out.find("letter.txt\t20000\t")) << out;
    EXPECT_NE(std::string::npos, out.find("\tdeflate\tfile\n")) << out;
    EXPECT_NE(std::string::npos, out.find("Empty/\t0\t0\t")) << out;
    EXPECT_NE(std::string::npos, out.find("\tfolder\n")) << out;
}

} // namespace
