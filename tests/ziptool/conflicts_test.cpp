// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// corvane-zip -x --conflicts, --except and --exact: what a restore window
// asks about before it restores, and how it then restores each answer's files
// alone. The look writes nothing and names a file by the extraction's own
// rule of what is identical; a name left out or chosen is that name alone.
#include "support/hand_zip.h"
#include "support/host_path.h"
#include "support/test_host.h"
#include "support/zip_tool_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ziptool::ExitStatus;

// Runs the tool on small archives built by hand and judges it by exit status, captured output and
// the files left on the host's disk. Each test that extracts first writes its archive to the host
// file that handArchive names for the tool; extract() then adds the test's own options to a fixed
// -x command. The large table test extracts for real, disturbs the restored files row by row, and
// only then asks for the conflicts. The others cover a missing restore folder, the choice of
// names, and option sets that must be refused.
const std::string restoreFolder = R"(C:\Restore)";
const std::string handArchive = R"(C:\Zips\hand.zip)";

// Every path below root, '/' between folders; links listed, never followed.
std::set<std::string> treeBelow(const std::string& root) {
    std::set<std::string> paths;
    // A missing root gives an empty set; the iterator's constructor would throw on it.
    if (!std::filesystem::exists(fsPath(root)))
        return paths;
    for (auto at = std::filesystem::recursive_directory_iterator(fsPath(root));
         at != std::filesystem::recursive_directory_iterator(); ++at) {
        std::string path = utf8Path(at->path().lexically_relative(fsPath(root)));
        // Expected names are spelled with '/', so a Windows path must be turned before it is
        // compared.
        if (onWindows())
            std::replace(path.begin(), path.end(), '\\', '/');
        paths.insert(path);
    }
    return paths;
}

class ConflictsTest : public ZipToolTest {
protected:
    // The host's path to the folder the tool is given as restoreFolder. The two must stay in step,
    // or the tests would look in the wrong place.
    std::string restored = t.driveC() + "/Restore";

    ExitStatus extract(std::vector<std::string> more) {
        std::vector<std::string> arguments{"-x", handArchive, "-d", restoreFolder};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return zipUp(arguments);
    }

    // Cuts the output at each newline, so two ended lines give two strings. Text after the last
    // newline is dropped, while an empty line is kept as an empty string and would fail a
    // comparison.
    std::vector<std::string> toldLines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
};

// What stands at an entry's name before the look, and whether it is told.
struct ConflictRow {
    const char* rule;
    HandEntry entry;
    const char* there;   // what a file at the entry's place holds; null: nothing there
    const char* told;    // the line naming it; null: not told
    bool aged = false;   // the file there is a day older than the entry
    bool folder = false; // a folder stands at the name instead
};

TEST_F(ConflictsTest, OnlyFilesThatDifferAreToldAndNothingIsWritten) {
    // Row order matters: the entries go into the archive in this order, and the told lines are
    // expected in it too: other.txt, older.txt, box, Sub/inner.txt, then the escaped Win name.
    const std::vector<ConflictRow> rows = {
        {"a file the same in size, time and CRC is identical", storedEntry("same.txt", "same"),
         "same", nullptr},
        {"a file of other bytes is told", storedEntry("other.txt", "mine"), "your", "other.txt"},
        {"the same bytes of another time are told", storedEntry("older.txt", "kept"), "kept",
         "older.txt", true},
        {"a folder at a file's name is told", storedEntry("box", "data"), nullptr, "box", false,
         true},
        {"nothing there is not told", storedEntry("new.txt", "new"), nullptr, nullptr},
        {"a file in a folder is told by its entry's name", storedEntry("Sub/inner.txt", "inner"),
         "outer", "Sub/inner.txt"},
        {"a name is told escaped as -l escapes it", storedEntry("Win\\note.txt", "note"), "other",
         "Win\\\\note.txt"},
        {"a name reaching outside is refused, never told", storedEntry("../outside.txt", "x"),
         "not this", nullptr},
        {"an excepted file is not told", storedEntry("excepted.txt", "data"), "mine", nullptr},
    };
    std::vector<HandEntry> entries;
    for (const ConflictRow& row : rows)
        entries.push_back(row.entry);
    // The entry ../outside.txt is refused, so even the first extraction ends with warnings; the
    // other entries are restored and give the loop below its files.
    writeHostFile(zips + "/hand.zip", handZip(entries));
    // The identical files are what the extraction itself makes, times and all.
    ASSERT_EQ(ExitStatus::CompletedWithWarnings, extract({})) << err;
    for (const ConflictRow& row : rows) {
        std::string path = restored + "/" + row.entry.name;
        std::replace(path.begin(), path.end(), '\\', '/');
        // Asked first because the folder row's "there" is null as well: the next branch would only
        // remove the file and leave nothing at box.
        if (row.folder) {
            std::filesystem::remove(fsPath(path));
            makeHostFolder(path);
        } else if (row.there == nullptr) {
            std::filesystem::remove(fsPath(path));
        } else if (row.there != row.entry.data) {
            // A row whose bytes match skips this write, since rewriting would give the file a new
            // time and same.txt would no longer be identical.
            writeHostFile(path, row.there);
        }
        // Comes after any write, which would reset the time. older.txt keeps its bytes and differs
        // by the 24 hours alone.
        if (row.aged) {
            const auto time = std::filesystem::last_write_time(fsPath(path));
            std::filesystem::last_write_time(fsPath(path), time - std::chrono::hours(24));
        }
    }
    // Taken of the whole test folder, not just the restore folder, so that a file made beside it
    // would show too.
    const std::set<std::string> before = treeBelow(t.folder.path());

    EXPECT_EQ(ExitStatus::CompletedWithWarnings,
              extract({"--conflicts", "--except", "excepted.txt"}));

    std::vector<std::string> expected;
    for (const ConflictRow& row : rows)
        if (row.told != nullptr)
            expected.emplace_back(row.told);
    EXPECT_EQ(expected, toldLines());
    EXPECT_NE(std::string::npos, err.find("../outside.txt: ")) << err;
    EXPECT_EQ(before, treeBelow(t.folder.path()));
}

// No extraction runs first, so the restore folder is missing and a.txt can meet nothing there: the
// look succeeds with no output.
TEST_F(ConflictsTest, AFolderNotThereIsNotMadeAndHoldsNothingToTell) {
    writeHostFile(zips + "/hand.zip", handZip({storedEntry("a.txt", "a")}));

    EXPECT_EQ(ExitStatus::Success, extract({"--conflicts"})) << err;

    EXPECT_EQ("", out);
    EXPECT_FALSE(std::filesystem::exists(fsPath(restored)));
}

// Which files a restore of these arguments brings back.
struct ChoiceRow {
    const char* rule;
    std::vector<std::string> arguments;
    // Regular files only, relative to the restore folder. An empty set means the run still
    // succeeds but restores nothing.
    std::set<std::string> files;
};

TEST_F(ConflictsTest, ExceptAndExactTakeANameAsItIs) {
    // In the row with a1.txt twice, the first is the value of --except and the second a name to
    // restore; the exclusion wins.
    const std::vector<ChoiceRow> rows = {
        {"a pattern chooses without --exact", {"a*.txt"}, {"a1.txt", "a2.txt"}},
        {"--except leaves out its entry alone",
         {"--except", "a1.txt"},
         {"a2.txt", "Sub/inner.txt", "notes.txt"}},
        {"--except is no wildcard",
         {"--except", "a*.txt"},
         {"a1.txt", "a2.txt", "Sub/inner.txt", "notes.txt"}},
        {"--except of a folder's name leaves its files",
         {"--except", "Sub"},
         {"a1.txt", "a2.txt", "Sub/inner.txt", "notes.txt"}},
        {"--except goes before a name that chooses it", {"--except", "a1.txt", "a1.txt"}, {}},
        {"--exact takes no wildcard", {"--exact", "a*.txt"}, {}},
        {"--exact takes no folder for its files", {"--exact", "Sub"}, {}},
        {"--exact chooses the names given",
         {"--exact", "a1.txt", "Sub/inner.txt"},
         {"a1.txt", "Sub/inner.txt"}},
    };
    writeHostFile(zips + "/hand.zip",
                  handZip({storedEntry("a1.txt", "1"), storedEntry("a2.txt", "2"),
                           storedEntry("Sub/inner.txt", "inner"), storedEntry("notes.txt", "n")}));
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(row.rule);
        // Files left by the row before would otherwise count as restored by this one.
        std::filesystem::remove_all(fsPath(restored));
        ASSERT_EQ(ExitStatus::Success, extract(row.arguments)) << err;
        std::set<std::string> files;
        // The walk also lists the folder Sub, which the expected sets leave out.
        for (const std::string& path : treeBelow(restored))
            if (std::filesystem::is_regular_file(fsPath(restored + "/" + path)))
                files.insert(path);
        EXPECT_EQ(row.files, files);
    }
}

// This test writes no archive: the refusal has to come from the arguments.
TEST_F(ConflictsTest, TheLookGoesWithAnExtractionAlone) {
    // The last row gives --except no name to leave out.
    const std::vector<std::vector<std::string>> refused = {
        {"-x", handArchive, "-d", restoreFolder, "--conflicts", "--replace"},
        {"-x", handArchive, "-d", restoreFolder, "--conflicts", "--skip"},
        {"-x", handArchive, "-d", restoreFolder, "--conflicts", "--progress"},
        {"-l", handArchive, "--conflicts"},
        {"-l", handArchive, "--except", "a.txt"},
        {"-x", handArchive, "-d", restoreFolder, "--except"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        // The last argument differs in every row, so it is enough to tell which one failed.
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(ExitStatus::UsageError, zipUp(arguments));
    }
}

} // namespace
