// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The mark and source folder the tool records in the comment of an archive it
// begins, read back with -l --mark: another tool's comment kept byte for byte
// by an update, an archive from before the mark left unmarked, and a comment
// anyone could have written told only as far as it is safe to.
#include "support/hand_zip.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"
#include "zipprotocol/archive_comment.h"
#include "zipprotocol/archive_mark.h"

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;

// Tests the archive comment at two levels. The ArchiveComment tests call the functions that begin,
// update and read a comment directly, with plain strings. ArchiveMarkTest runs the tool on
// archives and checks both its -l --mark listing and the raw comment bytes. For that, commented()
// makes another tool's archive by hand, and commentOf() finds the comment without the tool's own
// reader, so an error there cannot hide itself.
const std::string mark(ziptool::archiveMark);

// The comment of the archive's last end record, which runs to the file's end.
std::string commentOf(const std::string& hostPath) {
    const std::string bytes = readHostFile(hostPath);
    // Searches backwards, as the end record is 22 bytes plus its comment. The test comes before
    // the decrement: in a file of 100 bytes at starts at 79 and the first place tried is 78; a
    // file under 22 bytes skips the loop.
    for (size_t at = bytes.size() >= 22 ? bytes.size() - 22 + 1 : 0; at-- > 0;) {
        if (bytes.compare(at, 4, "PK\x05\x06") != 0)
            continue;
        const size_t length =
            static_cast<unsigned char>(bytes[at + 20]) |
            (static_cast<size_t>(static_cast<unsigned char>(bytes[at + 21])) << 8);
        // A signature inside the comment itself is passed over unless its length also happens to
        // reach the file's end.
        if (at + 22 + length == bytes.size())
            return bytes.substr(at + 22);
    }
    ADD_FAILURE() << hostPath << " has no end record";
    return {};
}

// An archive another tool wrote: one entry, and this comment.
std::string commented(const std::string& comment) {
    std::string zip = handZip({storedEntry("old.txt", "kept")});
    // An end record without a comment ends in its two length bytes, which are replaced by the new
    // length before the comment follows.
    zip.resize(zip.size() - 2);
    put16(zip, comment.size());
    return zip + comment;
}

TEST(ArchiveComment, OnlyAWholePathFromADrivesRootIsAFolderARestoreTakes) {
    struct Case {
        const char* given;
        std::optional<std::string> folder;
    };
    const std::vector<Case> cases = {
        {R"(C:\Users\Bob\Documents\)", R"(C:\Users\Bob\Documents)"},
        {R"(C:\Users\Bob\Documents)", R"(C:\Users\Bob\Documents)"},
        {R"(d:\Data\\\)", R"(d:\Data)"},
        {R"(D:\)", R"(D:\)"},
        {"D:", std::nullopt},
        {R"(Data\)", std::nullopt},
        {R"(\\server\share\Data)", std::nullopt},
        {R"(C:\Users\..\Windows)", std::nullopt},
        {R"(C:\Users\.\Bob)", std::nullopt},
        {R"(C:\Users\\Bob)", std::nullopt},
        {"C:/Users/Bob", std::nullopt},
        {"C:\\Users\\Bob\nsource=C:\\Windows", std::nullopt},
        {"C:\\Users\\Bob\r", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ziptool::restorableFolder(c.given), c.folder);
    }
    EXPECT_FALSE(ziptool::restorableFolder("C:\\" + std::string(40000, 'a')));
}

TEST(ArchiveComment, AnUpdateKeepsWhatItFoundAndTheSourceOnlyWhileItIsTheSameFolder) {
    struct Case {
        const char* what;
        std::string old;
        std::optional<std::string> source;
        std::string written;
    };
    const std::string a = R"(C:\Data)";
    // An unmarked comment comes back byte for byte, and the mark counts only as a whole line. In a
    // marked one the source stays only if it is the sole one and names the same folder, then
    // written in the new spelling: c:\data becomes C:\Data. A missing source is never added, since
    // earlier entries may have come from elsewhere.
    const std::vector<Case> cases = {
        {"an archive from before the mark", "", a, ""},
        {"another tool's comment", "Made by WinZip\r\n\xff", a, "Made by WinZip\r\n\xff"},
        {"a look-alike of the mark", mark + "per", a, mark + "per"},
        {"the same folder, letter case aside", mark + "\nsource=c:\\data", a,
         mark + "\nsource=" + a},
        {"another folder", mark + "\nsource=C:\\Other", a, mark},
        {"a mark that never told a source", mark, a, mark},
        {"no folder this time", mark + "\nsource=" + a, std::nullopt, mark},
        {"two sources told", mark + "\nsource=" + a + "\nsource=C:\\Other", a, mark},
        {"fields of others kept as they were", mark + "\nsource=" + a + "\ntested=2026-12\n\n", a,
         mark + "\nsource=" + a + "\ntested=2026-12\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ziptool::updatedComment(c.old, c.source), c.written);
    }
    EXPECT_EQ(ziptool::beganComment(a), mark + "\nsource=" + a);
    EXPECT_EQ(ziptool::beganComment(std::nullopt), mark);
}

TEST(ArchiveComment, FieldsAreOnlyThoseOfAMarkedCommentThatAreSafeToPrint) {
    // The values with a CR, bell or escape are dropped, as are the upper-case name, the line
    // without = and the one without a name. The last line splits at its first =, giving ok the
    // value fine=too.
    const std::optional<std::vector<ziptool::MarkField>> fields = ziptool::markFields(
        mark + "\nsource=C:\\x\r\nSOURCE=y\nnote\n=v\nbell=\a\nsee=\x1b[31mred\nok=fine=too");
    ASSERT_TRUE(fields);
    std::vector<std::string> lines;
    for (const ziptool::MarkField& field : *fields)
        lines.push_back(ziptool::fieldLine(field));
    EXPECT_EQ(lines, (std::vector<std::string>{"tool=corvane-zip", "ok=fine=too"}));
    EXPECT_FALSE(ziptool::markFields("source=C:\\x"));
    EXPECT_FALSE(ziptool::markFields(""));
}

class ArchiveMarkTest : public ZipToolTest {
protected:
    // What -l --mark prints of the archive.
    std::string marked(const std::string& archive = johnsArchive) {
        // Drops what earlier runs printed, so the result is this listing alone.
        out.clear();
        EXPECT_EQ(ExitStatus::Success, zipUp({"-l", archive, std::string(ziptool::markSwitch)}))
            << err;
        return out;
    }
};

TEST_F(ArchiveMarkTest, AnArchiveTheToolBeginsTellsTheFolderItsPathsLieBelow) {
    struct Case {
        const char* what;
        std::vector<std::string> job;
        std::string told;
    };
    const std::string told = "tool=corvane-zip\nsource=C:\\Users\\John\\Documents\n";
    const std::vector<Case> cases = {
        {"-r without -p lays every folder's files side by side",
         {"-u", "-r", johnsArchive, johnsFiles},
         "tool=corvane-zip\n"},
        {"the window's job", windowJob(), told},
        {"typed, the folder whole", typedJob(), told},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes each job begin an archive rather than update one; the last job's archive stays for
        // the checks below.
        removeHostFile(zip);
        ASSERT_EQ(ExitStatus::Success, zipUp(c.job)) << err;
        EXPECT_EQ(marked(), c.told);
    }
    // Other readers see the same text as the archive's comment.
    EXPECT_EQ(commentOf(zip), mark + "\nsource=C:\\Users\\John\\Documents");
    // An update of the same folder keeps saying so; of another, says no folder.
    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp(windowJob())) << err;
    EXPECT_EQ(marked(), told);
    writeHostFile(docs + "/Letters/newer.txt", "newer");
    // Files of Documents and of Letters now share the archive, so no single source fits all its
    // paths and the line goes.
    ASSERT_EQ(ExitStatus::Success,
              zipUp(windowJob(johnsArchive, R"(C:\Users\John\Documents\Letters\)")))
        << err;
    EXPECT_EQ(marked(), "tool=corvane-zip\n");
    expectAcceptedBy({"unzip", "-tq", zip}, "Info-ZIP's unzip");
}

TEST_F(ArchiveMarkTest, AnUpdateNeverMakesAnotherToolsArchiveCorvanes) {
    const std::vector<std::string> comments = {"", "Made by another tool\r\n\xff\xfe", mark + "x"};
    for (const std::string& comment : comments) {
        SCOPED_TRACE(comment);
        writeHostFile(zip, commented(comment));
        ASSERT_EQ(ExitStatus::Success, zipUp(windowJob())) << err;
        EXPECT_EQ(commentOf(zip), comment);
        EXPECT_EQ(marked(), "");
        EXPECT_EQ(zipContents(zip).at("old.txt"), "kept");
    }
}

TEST_F(ArchiveMarkTest, AHostileCommentIsToldOnlyInFieldsSafeToPrintAndKeptByAnUpdate) {
    const std::string hostile = mark + "\nsource=C:\\Users\\..\\Windows\nsee=\x1b]0;title\a\n" +
                                "name=\xff\xfe\nlong=" + std::string(60000, 'x');
    writeHostFile(zip, commented(hostile));
    // The source with .. is printed, because the listing does not judge the path;
    // restorableFolder() is what refuses it as a folder.
    EXPECT_EQ(marked(), "tool=corvane-zip\nsource=C:\\Users\\..\\Windows\nlong=" +
                            std::string(60000, 'x') + "\n");
    ASSERT_EQ(ExitStatus::Success, zipUp(windowJob())) << err;
    // Its other source goes; every other line stays as it was.
    EXPECT_EQ(commentOf(zip),
              mark + "\nsee=\x1b]0;title\a\nname=\xff\xfe\nlong=" + std::string(60000, 'x'));
}

TEST_F(ArchiveMarkTest, GoesWithTheListingAloneAndNeedsAnArchive) {
    // The switch is refused when extracting, when zipping and beside --find; each message must
    // name it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-x", johnsArchive, "-d", R"(C:\Out)", "--mark"},
          std::vector<std::string>{"--mark", johnsArchive, johnsFolder},
          std::vector<std::string>{"-l", johnsArchive, "--mark", "--find", "x"}}) {
        SCOPED_TRACE(arguments.front());
        err.clear();
        EXPECT_EQ(ExitStatus::UsageError, zipUp(arguments));
        EXPECT_NE(err.find("--mark"), std::string::npos) << err;
    }
    // The arguments are right this time, so the file's content gives Failure and not UsageError.
    writeHostFile(zip, "no archive at all");
    err.clear();
    EXPECT_EQ(ExitStatus::Failure, zipUp({"-l", johnsArchive, "--mark"}));
    EXPECT_NE(err.find("Not a zip archive"), std::string::npos) << err;
}

} // namespace
