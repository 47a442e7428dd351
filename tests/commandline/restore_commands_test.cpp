// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// `corvane --restore-list`, `--restore-find` and `--restore`, run as real
// processes on archives the real zip tool made: what each prints, what it
// tells, the files it brings back byte for byte with their times, and each
// exit code --help lists for them.
#include "support/hand_zip.h"
#include "support/harness.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using testing_support::Harness;

// The program takes its default destination from this file. The world writes D:\Zips into it, so a
// command without --from looks there and a bare archive name is taken from there.
const std::string settingsFile = "C:\\Program Files\\Corvane\\DefaultDestinationPath.txt";
const std::string documents = "C:\\Users\\Bob\\Documents";

// What one run of the program left behind. Listings and find results arrive in output; the counts
// of restored files, refusals and failures arrive in errors, even when the exit code is 0. The
// code stays -1 until a run has filled it in.
struct Ran {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// The environment belongs to this test process and the started program inherits it, so this has to
// come before each run. Callers unset CORVANE_PREFIX afterwards; the two display variables stay
// unset for the rest of the process.
void withPrefix(const Harness& h) {
    testing_support::setEnvironment("CORVANE_PREFIX", h.root() + "/prefix");
    testing_support::unsetEnvironment("DISPLAY");
    testing_support::unsetEnvironment("WAYLAND_DISPLAY");
}

Ran runCorvane(const Harness& h, const std::vector<std::string>& arguments) {
    withPrefix(h);
    std::vector<std::string> command{CORVANE_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Ran ran;
    // The error text comes before the output in this call. Swapping the two would still compile,
    // since both are pointers to strings.
    ran.exitCode = testing_support::runCommand(command, &ran.errors, &ran.output);
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    // Windows ends lines with CR LF; the texts compare as Linux writes them.
    for (std::string* text : {&ran.output, &ran.errors})
        std::erase(*text, '\r');
    return ran;
}

// A backup of Bob's Documents by the real tool, as the user backup makes it.
void backUp(const Harness& h, const std::string& zip) {
    withPrefix(h);
    std::string errors;
    const int code = testing_support::runCommand(
        {CORVANE_ZIP_TOOL, "-u", "-p", "-r", zip, documents + "\\*.*"}, &errors);
    // Unset before the assertion below, which returns at once on failure and would otherwise leave
    // the prefix set for the next test.
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    // A failed ASSERT leaves only this function. The test is marked as failed, but world() goes on
    // with its next step.
    ASSERT_EQ(code, 0) << errors;
}

// A file's modification time, to the second, which the archives keep.
void setTime(const Harness& h, const std::string& file, int64_t seconds) {
    // The file clock may count from another epoch than the system clock, so Unix seconds have to
    // be converted and not merely cast.
    const auto time =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    std::filesystem::last_write_time(std::filesystem::u8path(h.hostPath(file)), time);
}

// The inverse of setTime: back to the system clock, with any fraction of a second dropped, so the
// result can be compared with the constants below.
int64_t timeOf(const Harness& h, const std::string& file) {
    const auto time = std::filesystem::last_write_time(std::filesystem::u8path(h.hostPath(file)));
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(time).time_since_epoch())
        .count();
}

// Both times are even numbers because the classic zip time field counts in steps of two seconds;
// an odd one could come back a second off.
constexpr int64_t november = 1'793'000'000; // 2026-10-25
constexpr int64_t december = 1'796'000'000; // 2026-11-29

// D:\Zips, the default destination, holds Bob's backups of October, November
// and December 2026: Letters\report.txt changed in December, notes.txt never;
// and a zip file of another tool's naming.
void world(Harness& h) {
    h.installTools(true, true);
    h.mapDrive('D');
    // Has to be in place before any command that relies on the default folder.
    h.writeFile(settingsFile, "D:\\Zips");
    h.makeFolder("D:\\Zips");
    h.writeFile(documents + "\\Letters\\report.txt", "first draft");
    h.writeFile(documents + "\\notes.txt", "buy milk");
    // Times are set after the files are written, since writing gives a file the current time.
    setTime(h, documents + "\\Letters\\report.txt", november);
    setTime(h, documents + "\\notes.txt", november);
    // Two backups of the same unchanged files, so October and November hold one and the same
    // version of each. The find test relies on this to see months joined into a range.
    backUp(h, "D:\\Zips\\Bob-202610.zip");
    backUp(h, "D:\\Zips\\Bob-202611.zip");
    // Both size and time change here: 11 bytes become 18, and the time moves from november to
    // december. Only the third backup, made after this, holds the new text.
    h.writeFile(documents + "\\Letters\\report.txt", "final text, longer");
    setTime(h, documents + "\\Letters\\report.txt", december);
    backUp(h, "D:\\Zips\\Bob-202612.zip");
    // The name has no label and month, so the list puts it under the other archives. Its entry is
    // in capitals, which lets a search for "report" show that case is ignored.
    testing_support::writeHostFile(
        h.hostPath("D:\\Zips\\handmade.zip"),
        testing_support::handZip({testing_support::storedEntry("REPORT-old.txt", "old")}));
}

// A newline at the end of the text adds no empty last line, and empty text gives no lines, so the
// size of the result is the number of lines printed. Blank lines in between are kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(RestoreCommands, TheListIsTheBackupsByLabelNewestFirstThenTheOthers) {
    Harness h;
    world(h);
    const Ran ran = runCorvane(h, {"--restore-list"});
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    EXPECT_EQ(ran.errors, "");
    const std::vector<std::string> lines = linesOf(ran.output);
    // An ASSERT, because the checks below index into the lines. Six is the heading Bob, his three
    // months, the second heading and one other archive.
    ASSERT_EQ(lines.size(), 6U) << ran.output;
    EXPECT_EQ(lines[0], "Bob");
    // Two files are Letters\report.txt and notes.txt. The comparison stops before the columns that
    // follow, as an archive's size depends on the tool that packed it.
    EXPECT_TRUE(lines[1].starts_with("  2026-12   Bob-202612.zip   2 files   ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("  2026-11   Bob-202611.zip   2 files   ")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("  2026-10   Bob-202610.zip   2 files   ")) << lines[3];
    EXPECT_EQ(lines[4], "Other archives");
    EXPECT_TRUE(lines[5].starts_with("  handmade.zip   1 file   ")) << lines[5];
    // Only the first digits of the year are compared, so the check does not hang on a particular
    // day.
    EXPECT_NE(lines[5].find(" bytes   written 20"), std::string::npos) << lines[5];
}

TEST(RestoreCommands, FindShowsEachVersionOnceWithTheMonthsThatHoldIt) {
    Harness h;
    world(h);
    const Ran ran = runCorvane(h, {"--restore-find", "rEpOrT"});
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    const std::vector<std::string> lines = linesOf(ran.output);
    // Four archives hold a match but three lines are expected: December's report, the report
    // shared by October and November, and the one in handmade.zip.
    ASSERT_EQ(lines.size(), 3U) << ran.output;
    // The newest version first; each line ends with the archive to take it from.
    EXPECT_TRUE(lines[0].starts_with("Letters/report.txt   18 bytes   ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("   2026-12   from Bob-202612.zip")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Letters/report.txt   11 bytes   ")) << lines[1];
    // The version lies in two archives, and the newer of them is the one named to take it from.
    EXPECT_TRUE(lines[1].ends_with("   2026-10 to 2026-11   from Bob-202611.zip")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("REPORT-old.txt   3 bytes   ")) << lines[2];
    // With no month to show, the archive's own name stands in that column.
    EXPECT_TRUE(lines[2].ends_with("   handmade.zip   from handmade.zip")) << lines[2];
}

TEST(RestoreCommands, ADeletedFileComesBackByteForByteWithItsTime) {
    Harness h;
    world(h);
    std::filesystem::remove(std::filesystem::u8path(h.hostPath(documents + "\\notes.txt")));
    // The report is named with a backslash here though find prints it with a slash: both forms
    // reach the same entry. Only November's 11-byte report differs from what is there; notes.txt
    // is simply missing.
    const Ran ran = runCorvane(
        h, {"--restore", "Bob-202611.zip", "notes.txt", "Letters\\report.txt", "--to", documents});
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    // The report differs from November's: both are kept, November's beside it.
    EXPECT_EQ(ran.errors, "2 files restored to " + documents + ".\n");
    EXPECT_EQ(h.readFile(documents + "\\notes.txt"), "buy milk");
    // A restored file gets the time kept in the archive, not the time of the restore.
    EXPECT_EQ(timeOf(h, documents + "\\notes.txt"), november);
    EXPECT_EQ(h.readFile(documents + "\\Letters\\report.txt"), "final text, longer");
}

// Keep both, Replace and Skip, each on a file there that differs, and an
// identical file that is left alone whatever is asked.
TEST(RestoreCommands, AFileThereIsKeptReplacedOrSkipped) {
    // The switches are added to the same restore command, and none means keep both. The field
    // report is the text expected in report.txt afterwards, and copyBeside tells whether a second
    // copy should lie next to it.
    struct Case {
        const char* name;
        std::vector<std::string> switches;
        std::string told;
        std::string report;
        bool copyBeside;
    };
    // October's archive holds two files, yet at most one is counted: the identical notes.txt is
    // left alone and does not count as restored. Skipping both still ends with code 0.
    const std::vector<Case> cases = {
        {"keep both", {}, "1 file restored to D:\\Out.\n", "mine", true},
        {"replace", {"--replace"}, "1 file restored to D:\\Out.\n", "first draft", false},
        {"skip", {"--skip"}, "0 files restored to D:\\Out.\n", "mine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that a copy or replacement from one cannot be counted in
        // the next.
        Harness h;
        world(h);
        h.writeFile("D:\\Out\\Letters\\report.txt", "mine");
        h.writeFile("D:\\Out\\notes.txt", "buy milk");
        // Makes notes.txt equal to the archived one in time as well as in content.
        setTime(h, "D:\\Out\\notes.txt", november);
        // No file is named after the archive, which asks for everything in it. The archive is
        // given by its full path here, where other tests give only its name.
        std::vector<std::string> arguments{"--restore", "D:\\Zips\\Bob-202610.zip", "--to",
                                           "D:\\Out"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        const Ran ran = runCorvane(h, arguments);
        EXPECT_EQ(ran.exitCode, 0) << ran.errors;
        EXPECT_EQ(ran.errors, c.told);
        EXPECT_EQ(h.readFile("D:\\Out\\Letters\\report.txt"), c.report);
        EXPECT_EQ(h.readFile("D:\\Out\\notes.txt"), "buy milk");
        size_t beside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::u8path(h.hostPath("D:\\Out\\Letters")))) {
            // u8string() returns char8_t text in C++20, so the prefix has to be a u8 literal to
            // compare with it.
            if (entry.path().filename().u8string().starts_with(u8"report (restored "))
                ++beside;
        }
        EXPECT_EQ(beside, c.copyBeside ? 1U : 0U);
    }
}

#ifndef _WIN32
TEST(RestoreCommands, LinuxHostPathsAreTaken) {
    Harness h;
    world(h);
    // All three of Bob's backups hold the same notes.txt, so one line is expected.
    const Ran found = runCorvane(h, {"--restore-find", "notes", "--from", h.hostPath("D:\\Zips")});
    EXPECT_EQ(found.exitCode, 0) << found.errors;
    EXPECT_EQ(linesOf(found.output).size(), 1U) << found.output;
    // D:\Back is not made beforehand; the restore has to create it.
    const Ran restored = runCorvane(h, {"--restore", h.hostPath("D:\\Zips\\Bob-202612.zip"),
                                        "notes.txt", "--to", h.hostPath("D:\\Back")});
    EXPECT_EQ(restored.exitCode, 0) << restored.errors;
    EXPECT_EQ(h.readFile("D:\\Back\\notes.txt"), "buy milk");
}
#endif

#ifndef _WIN32
// A Linux name with a backslash would name, through its Windows path, an
// archive in a folder below: it is not listed, nor read.
TEST(RestoreCommands, ANameWithABackslashIsNoBackup) {
    Harness h;
    world(h);
    // The backslash is added after hostPath has done its work, so it stays a character of the
    // file's name and does not become a folder separator.
    testing_support::writeHostFile(h.hostPath("D:\\Zips") + "/old\\Bob-202001.zip",
                                   testing_support::handZip({}));
    h.makeFolder("D:\\Zips\\old");
    // The archive that the odd name would lead to if it were read as a Windows path. Its decoy.txt
    // is what the search below would then find; code 21 shows that nothing matched.
    testing_support::writeHostFile(
        h.hostPath("D:\\Zips\\old\\Bob-202001.zip"),
        testing_support::handZip({testing_support::storedEntry("decoy.txt", "d")}));
    const Ran listed = runCorvane(h, {"--restore-list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.errors;
    EXPECT_EQ(listed.output.find("202001"), std::string::npos) << listed.output;
    const Ran found = runCorvane(h, {"--restore-find", "decoy"});
    EXPECT_EQ(found.exitCode, 21) << found.output;
}
#endif

// Every other end of the three commands, each with its code and its text.
TEST(RestoreCommands, EachOtherEndHasItsCodeAndText) {
    // One run in a fresh world, altered by change if there is one. Only the beginning of the
    // message is compared, since some go on with a reason that is not fixed here.
    struct Case {
        const char* name;
        std::function<void(Harness&)> change;
        std::vector<std::string> arguments;
        int exitCode;
        std::string told; // the beginning of what it tells
    };
    // One unreadable archive among four good ones. Listing and finding still work on the rest and
    // end with 1, while restoring from the broken one itself brings back nothing and ends with 23.
    const auto junk = [](Harness& h) { h.writeFile("D:\\Zips\\broken.zip", "no zip at all"); };
    const std::vector<Case> cases = {
        {"no such folder",
         {},
         {"--restore-list", "--from", "D:\\Nowhere"},
         20,
         "The folder D:\\Nowhere does not exist.\n"},
        {"no archives",
         [](Harness& h) { h.makeFolder("D:\\Empty"); },
         {"--restore-find", "x", "--from", "D:\\Empty"},
         21,
         "No zip files are in D:\\Empty.\n"},
        {"nothing found",
         {},
         {"--restore-find", "holiday"},
         21,
         "No file in the archives in D:\\Zips has \"holiday\" in its path.\n"},
        {"an archive unreadable in the list",
         junk,
         {"--restore-list"},
         1,
         "These archives could not be read:\nbroken.zip: "},
        {"an archive unreadable in a find",
         junk,
         {"--restore-find", "notes"},
         1,
         "Not read: broken.zip: "},
        {"no such archive",
         {},
         {"--restore", "Bob-202001.zip", "--to", "D:\\Out"},
         22,
         "The archive D:\\Zips\\Bob-202001.zip does not exist.\n"},
        {"nothing restored",
         junk,
         {"--restore", "broken.zip", "--to", "D:\\Out"},
         23,
         "Nothing was restored from D:\\Zips\\broken.zip:\n"},
        {"an entry refused",
         [](Harness& h) {
             // The second entry's path climbs out of the destination. It is refused by itself:
             // good.txt is still restored, and the mixed result gives code 1.
             testing_support::writeHostFile(
                 h.hostPath("D:\\Zips\\hostile.zip"),
                 testing_support::handZip({testing_support::storedEntry("good.txt", "g"),
                                           testing_support::storedEntry("../evil.txt", "e")}));
         },
         {"--restore", "hostile.zip", "--to", "D:\\Out"},
         1,
         "1 file restored to D:\\Out.\nNot restored:\n../evil.txt: "},
        {"no tool",
         [](Harness& h) {
             h.setTools(false, false);
             // The folder has to go first, because a file cannot be written under a name that a
             // folder still holds.
             std::filesystem::remove_all(
                 std::filesystem::u8path(h.hostPath("C:\\Program Files\\WinZip")));
             // Where the tool's folder would be, a file: the start cannot put it back.
             h.writeFile("C:\\Program Files\\WinZip", "");
         },
         {"--restore-list"},
         9,
         "The zip tool C:\\Program Files\\WinZip\\wzzip.exe was not found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        world(h);
        // Calling an empty std::function throws, so the cases that leave the world as it is are
        // passed over here.
        if (c.change)
            c.change(h);
        const Ran ran = runCorvane(h, c.arguments);
        EXPECT_EQ(ran.exitCode, c.exitCode) << ran.errors;
        EXPECT_TRUE(ran.errors.starts_with(c.told)) << ran.errors;
    }
}

TEST(RestoreCommands, RefusedCommandLinesSayWhy) {
    // In order: no search text, no destination, --to without its value, no archive, two choices
    // that exclude each other, --to with a command that takes none, two commands at once, an
    // unknown switch and a stray word.
    const std::vector<std::vector<std::string>> refused = {
        {"--restore-find"},
        {"--restore", "a.zip"},
        {"--restore", "a.zip", "--to"},
        {"--restore", "--to", "D:\\Out"},
        {"--restore", "a.zip", "--to", "D:\\Out", "--replace", "--skip"},
        {"--restore-list", "--to", "D:\\Out"},
        {"--restore-list", "--restore-find", "x"},
        {"--restore-list", "--bogus"},
        {"--restore-list", "stray"},
    };
    // One world serves all the rows, as a refused command line should change nothing. The check
    // after the loop covers them together: D:\Out must not have been made by any.
    Harness h;
    world(h);
    for (const std::vector<std::string>& arguments : refused) {
        SCOPED_TRACE(arguments.back());
        const Ran ran = runCorvane(h, arguments);
        EXPECT_EQ(ran.exitCode, 2);
        EXPECT_TRUE(ran.errors.starts_with("corvane: ")) << ran.errors;
        EXPECT_NE(ran.errors.find("`corvane --help` says how."), std::string::npos);
    }
    EXPECT_FALSE(h.exists("D:\\Out"));
}

TEST(RestoreCommands, NoPrefixHasItsOwnCode) {
    const testing_support::TempFolder scratch;
    testing_support::writeHostFile(scratch.path() + "/file", "");
    // The prefix is placed below an ordinary file, where no folder can be made whatever the user's
    // rights. The command is run directly because runCorvane would set the harness's own prefix
    // instead.
    testing_support::setEnvironment("CORVANE_PREFIX", scratch.path() + "/file/prefix");
    std::string errors;
    const int code = testing_support::runCommand({CORVANE_PROGRAM, "--restore-list"}, &errors);
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    EXPECT_EQ(code, 11);
    EXPECT_NE(errors.find("Corvane cannot make its prefix:"), std::string::npos) << errors;
}

TEST(RestoreCommands, HelpListsEveryRestoreCode) {
    // The temporary harness lives until the end of this statement, so its folder is there
    // throughout the run. Help needs no world.
    const Ran ran = runCorvane(Harness(), {"--help"});
    EXPECT_EQ(ran.exitCode, 0);
    // Each code is searched for from this heading onwards, so the same number listed earlier in
    // the help does not count.
    const size_t restoreCodes = ran.output.find("Exit codes of the restore commands:");
    ASSERT_NE(restoreCodes, std::string::npos) << ran.output;
    // The spaces are part of the match: with them, the row for 1 cannot be found inside the one
    // for 11 or 21.
    for (const char* code :
         {"   0  ", "   1  ", "   2  ", "   9  ", "  11  ", "  20  ", "  21  ", "  22  ", "  23  "})
        EXPECT_NE(ran.output.find(code, restoreCodes), std::string::npos) << code;
}

} // namespace
