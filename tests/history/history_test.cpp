// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The history of runs: its records read back as written, whatever their texts
// hold; damaged lines passed over; a full file losing its oldest records; and
// what --status makes of a job's records.
#include "history/history_file.h"
#include "history/job_status.h"
#include "history/utc_time.h"
#include "support/host_path.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using history::Record;
using history::RecordKind;

// Times here are whole seconds since 1970 in UTC, so a day is a plain count and ages can be
// written as now - 3 * day.
constexpr int64_t day = 86400;
// 2027-01-04T20:00:00Z
constexpr int64_t now = 1799092800;

// Only exit 0 gets the text of a finished backup; every other code, 1 included, gets the failure
// text. The test field is set only when a result is passed, so a run that was never tested carries
// no such field at all, rather than an empty one.
Record run(int64_t when, const std::string& exit, const std::string& test = {}) {
    Record record{RecordKind::Run, when, "--backup-user bob", {}};
    record.set("exit", exit);
    record.set("outcome", exit == "0" ? "the backup is done" : "the zip tool failed");
    if (!test.empty())
        record.set("test", test);
    return record;
}

// The job text is the same in each helper of this file. Records are told apart by job, so a list
// built from these helpers must come out as a single job state.
Record scheduled(int64_t when, const std::string& frequency) {
    Record record{RecordKind::Scheduled, when, "--backup-user bob", {}};
    record.set("frequency", frequency);
    return record;
}

// Compares all four parts of a record, so a field that is lost, added or altered on the way
// through the file counts as a difference.
bool same(const Record& a, const Record& b) {
    return a.kind == b.kind && a.when == b.when && a.job == b.job && a.fields == b.fields;
}

TEST(HistoryRecord, ATimeReadsBackAsWritten) {
    // The values sit where calendar arithmetic tends to slip: the epoch itself, the leap day of
    // 2000, and the last second of February 2100, a year divisible by four that has no leap day.
    // One second later is already 1 March.
    for (const int64_t seconds : {int64_t{0}, int64_t{951782400} /* 2000-02-29 */, now,
                                  int64_t{4107542399} /* 2100-02-28T23:59:59 */}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(history::utcSeconds(history::utcText(seconds)), seconds);
    }
    // The round trip alone would pass if both functions shared the same mistake, so one text is
    // also pinned literally.
    EXPECT_EQ(history::utcText(now), "2027-01-04T20:00:00Z");
}

TEST(HistoryRecord, EveryTextReadsBackAsOneLine) {
    Record record = run(now, "1");
    // The text mixes a real tab, CR and LF with a backslash followed by the letter n. The escaping
    // has to keep these apart: the two characters must come back as two characters, not as a line
    // break.
    record.set("said", "skipped D:\\Data\\a\tb.txt: busy\r\nand\\n more\n");
    record.set("archive", "D:\\Zips\\Bob-202701.zip");
    // An empty value must come back as a field that is present and empty, not as a missing one.
    record.set("empty", "");
    // The job holds an equals sign and a backslash before a t, so neither the sign that ends a
    // name nor an escape may be looked for in the raw value.
    record.job = "--backup-folder D:\\a=b\\t --label x";
    const std::string line = history::recordLine(record);
    // The file holds one record per line, so a line break left inside a record would split it into
    // two damaged lines.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    const std::optional<Record> back = history::parseRecord(line);
    ASSERT_TRUE(back);
    EXPECT_TRUE(same(*back, record)) << line;
}

TEST(HistoryRecord, ALineThatIsNoRecordIsPassedOver) {
    const std::string good = history::recordLine(run(now, "0"));
    // After the empty and the binary line, each row spoils one thing: a line cut after 25
    // characters (the length of "when=" and a 20-character time), month 13, an unknown kind, an
    // empty job, an unknown escape, and a field without an equals sign. The binary string is
    // written in two pieces because a hex escape takes in every hex digit after it, and E is one.
    for (const std::string& line : std::vector<std::string>{
             std::string(),
             std::string("\x7f"
                         "ELF\x01\x02"),
             good.substr(0, 25), "when=2027-13-04T20:00:00Z\tkind=run\tjob=--backup-user bob",
             "when=2027-01-04T20:00:00Z\tkind=exploded\tjob=--backup-user bob",
             "when=2027-01-04T20:00:00Z\tkind=run\tjob=",
             "when=2027-01-04T20:00:00Z\tkind=run\tjob=--backup-user bob\texit=0\\q",
             "when=2027-01-04T20:00:00Z\tkind=run\tjob=--backup-user bob\tno equals sign"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(history::parseRecord(line));
    }
}

class HistoryFile : public testing::Test {
protected:
    testing_support::TempFolder folder;
    // Members are initialised in the order they are declared, so folder must stay above path. No
    // history exists at the path until a test writes one.
    std::string path = folder.path() + "/history.txt";
};

TEST_F(HistoryFile, ADamagedFileKeepsItsRecordsAndTakesTheNewOne) {
    const Record first = run(now - day, "0");
    // The last line is cut short and has no line break. A new record simply added at the end would
    // be glued to it and lost with it.
    testing_support::writeHostFile(path, history::recordLine(first) + "\n\x01\x02garbage\xff\n" +
                                             "when=cut sho");
    const Record second = run(now, "10");
    ASSERT_TRUE(history::appendRecord(second, path));
    const std::vector<Record> records = history::readRecords(path);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_TRUE(same(records[0], first));
    EXPECT_TRUE(same(records[1], second));
    // The comparison of the whole content shows that appending also drops the damaged lines from
    // the file, beyond what reading alone passes over.
    EXPECT_EQ(testing_support::readHostFile(path),
              history::recordLine(first) + "\n" + history::recordLine(second) + "\n");
}

TEST_F(HistoryFile, AFullFileLosesItsOldestRecords) {
    // In the layout of the lines above, this record takes about 90 characters, so 2000 bytes hold
    // some twenty of the hundred records and the limit is passed many times over.
    constexpr size_t limit = 2000;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(history::appendRecord(run(now + i, "0"), path, limit));
    const std::string content = testing_support::readHostFile(path);
    EXPECT_LE(content.size(), limit);
    const std::vector<Record> records = history::readRecords(path);
    // The lower bound catches a trim that throws away far more than it must, and keeps the loop
    // below from passing with nothing to compare.
    ASSERT_GT(records.size(), 5U);
    EXPECT_EQ(records.back().when, now + 99);
    // Records were written one second apart. With the newest known to be now + 99, steps of
    // exactly one second prove that what remains is an unbroken tail, with nothing lost from the
    // middle.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].when, records[i - 1].when + 1);
}

TEST_F(HistoryFile, AFileFarPastTheBoundIsReadFromItsEnd) {
    // Someone's megabytes at the history's name: the runs go on being recorded.
    testing_support::writeHostFile(path, std::string(3 * history::historyLimit, 'x') + "\n" +
                                             history::recordLine(run(now - 1, "0")) + "\n");
    ASSERT_TRUE(history::appendRecord(run(now, "0"), path));
    EXPECT_LE(testing_support::readHostFile(path).size(), history::historyLimit);
    EXPECT_EQ(history::readRecords(path).size(), 2U);
}

TEST_F(HistoryFile, AHugeRecordIsCutToItsBound) {
    Record record = run(now, "1");
    record.set("said", std::string(100000, 's'));
    ASSERT_TRUE(history::appendRecord(record, path));
    const std::vector<Record> records = history::readRecords(path);
    ASSERT_EQ(records.size(), 1U);
    // The bound applies to the record as a written line, names and escapes included, not to the
    // length of the one long value.
    EXPECT_LE(history::recordLine(records[0]).size(), history::recordLimit);
    // The cut value ends in a visible mark, and the short fields beside it stay whole, so the exit
    // code can still be judged.
    EXPECT_TRUE(records[0].field("said").ends_with(" [cut]"));
    EXPECT_EQ(records[0].field("exit"), "1");
}

TEST_F(HistoryFile, AFolderAtItsNameStaysAndTheRecordIsRefused) {
    testing_support::makeHostFolder(path);
    // The refusal is reported through the return value, and reading a folder gives an empty list,
    // the same as having no history.
    EXPECT_FALSE(history::appendRecord(run(now, "0"), path));
    EXPECT_TRUE(history::readRecords(path).empty());
}

// The id of a process that has ended, for a run that died.
unsigned long endedProcessId() {
#ifdef _WIN32
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line it is given, so it needs a buffer of its own
    // and not a literal.
    std::wstring line = L"cmd.exe /c exit";
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &started))
        return 0;
    // The id is of use only once the process has ended, so the wait comes before the handles are
    // closed. A failed start returns 0 instead, which the caller asserts against.
    WaitForSingleObject(started.hProcess, INFINITE);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return started.dwProcessId;
#else
    const pid_t child = fork();
    // The child leaves through _exit so that it neither runs the exit handlers of the test program
    // nor flushes its copied output buffers a second time.
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child stays in the process table and its id still looks
    // taken.
    waitpid(child, &status, 0);
    return static_cast<unsigned long>(child);
#endif
}

// Anything at the name, a link to nowhere too.
bool present(const std::string& path) {
    // symlink_status looks at the link itself and not at its target. With the error argument it
    // does not throw for a failed lookup, and a failure other than a missing name counts as
    // present.
    std::error_code error;
    return std::filesystem::symlink_status(testing_support::fsPath(path), error).type() !=
           std::filesystem::file_type::not_found;
}

unsigned long ownProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// A run that died before renaming its new copy of the history left the copy:
// the next run that holds the folder takes it away, and nothing else.
TEST_F(HistoryFile, ACopyADeadRunLeftIsTakenAwayByTheNextRun) {
    // The kind decides how the entry is made below. OthersFile is a plain file that is then given
    // to another user.
    enum class Kind { File, Folder, Link, OthersFile };
    struct Row {
        std::string name;
        Kind kind;
        bool removed;
    };
    const std::string dead = std::to_string(endedProcessId());
    ASSERT_NE(dead, "0");
    const std::string live = std::to_string(ownProcessId());
    // Only the first two rows go: an ended process's id with the numbers 0 and 63, the two ends of
    // the accepted range. The others each miss on one point, such as a running process, number 64,
    // a leading zero in either number, a suffix, a missing id or number, another file's name, or a
    // folder in place of a file.
    std::vector<Row> rows = {
        {"history.txt.corvane-new-" + dead + "-0", Kind::File, true},
        {"history.txt.corvane-new-" + dead + "-63", Kind::File, true},
        {"history.txt.corvane-new-" + live + "-0", Kind::File, false},  // a live run's
        {"history.txt.corvane-new-" + dead + "-64", Kind::File, false}, // never made
        {"history.txt.corvane-new-" + dead + "-01", Kind::File, false},
        {"history.txt.corvane-new-0" + dead + "-1", Kind::File, false},
        {"history.txt.corvane-new-" + dead + "-1.bak", Kind::File, false},
        {"history.txt.corvane-new-" + dead, Kind::File, false},
        {"history.txt.corvane-new--1", Kind::File, false},
        {"settings.txt.corvane-new-" + dead + "-0", Kind::File, false},
        {"history.txt.corvane-new-" + dead + "-2", Kind::Folder, false},
    };
#ifndef _WIN32
    rows.push_back({"history.txt.corvane-new-" + dead + "-3", Kind::Link, false});
    // Giving a file to another user takes root's rights, so the row exists only when the tests run
    // as root.
    if (geteuid() == 0)
        rows.push_back({"history.txt.corvane-new-" + dead + "-4", Kind::OthersFile, false});
#endif
    const std::string target = folder.path() + "/elsewhere.txt";
    // The target's content is checked at the end, to show that the link was not followed and
    // written through or its target deleted.
    testing_support::writeHostFile(target, "someone's");
    for (const Row& row : rows) {
        const std::string at = folder.path() + "/" + row.name;
        if (row.kind == Kind::Folder) {
            testing_support::makeHostFolder(at);
        } else if (row.kind == Kind::Link) {
            std::filesystem::create_symlink(testing_support::fsPath(target),
                                            testing_support::fsPath(at));
        } else {
            testing_support::writeHostFile(at, "half a history");
        }
#ifndef _WIN32
        if (row.kind == Kind::OthersFile) {
            ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
        }
#endif
    }
    // This one append is all that happens between laying out the entries and checking them, so the
    // clearing is part of appending a record.
    ASSERT_TRUE(history::appendRecord(run(now, "0"), path));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(present(folder.path() + "/" + row.name), !row.removed);
    }
    EXPECT_EQ(testing_support::readHostFile(target), "someone's");
    // The leftovers hold text too, but none of it is taken into the history, which has just the
    // new record.
    EXPECT_EQ(history::readRecords(path).size(), 1U);
}

TEST(JobStatus, EachJobIsFreshAndGoodOrSaysWhyNot) {
    struct Case {
        const char* name;
        std::vector<Record> records;
        bool good;
        const char* says;
    };
    // Exit codes 0 and 1 count as good, 10 as failed. The age limit depends on the frequency: a
    // monthly job passes at 34 days and fails at 36, while a weekly one already fails at 10. Once
    // unscheduled, a job has no age limit, so 80 days is fine. A newer failure outweighs an older
    // good run, and a damaged archive outweighs exit 0.
    const std::vector<Case> cases = {
        {"a run done", {run(now - day, "0")}, true, "fresh and good"},
        {"a run with warnings", {run(now - day, "1")}, true, "fresh and good"},
        {"a failed run after a good one",
         {run(now - 3 * day, "0"), run(now - day, "10")},
         false,
         "the last run failed: the zip tool failed"},
        {"monthly, good 34 days ago",
         {scheduled(now - 90 * day, "monthly"), run(now - 34 * day, "0")},
         true,
         "last good backup 34 days ago"},
        {"monthly, good 36 days ago",
         {scheduled(now - 90 * day, "monthly"), run(now - 36 * day, "0")},
         false,
         "no good backup for 36 days"},
        {"weekly, good 10 days ago",
         {scheduled(now - 90 * day, "weekly"), run(now - 10 * day, "0")},
         false,
         "no good backup for 10 days"},
        {"scheduled, never run", {scheduled(now - day, "daily")}, false, "no good backup yet"},
        {"stale, but no longer scheduled",
         {scheduled(now - 90 * day, "monthly"), run(now - 80 * day, "0"),
          Record{RecordKind::Unscheduled, now - 70 * day, "--backup-user bob", {}}},
         true,
         "(not scheduled)"},
        {"tested damaged",
         {run(now - day, "0", "damaged")},
         false,
         "the last test found the archive damaged"},
        {"tested sound", {run(now - day, "0", "sound")}, true, "archive last tested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<history::JobState> states = history::jobStates(c.records);
        // The assertion comes before any use of states[0], which would be out of range if the
        // records gave no state.
        ASSERT_EQ(states.size(), 1U);
        EXPECT_EQ(history::freshAndGood(states[0], now), c.good);
        const std::string line = history::statusLine(states[0], now);
        // Only a part of the line is compared, so the wording around it can change without
        // touching the table.
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
}

// The about text names a field of the run and its value, such as exit=10 or test=damaged, and is
// what a later trouble is matched against.
Record notice(int64_t when, const std::string& about) {
    Record record{RecordKind::Notified, when, "--backup-user bob", {}};
    record.set("about", about);
    return record;
}

// A trouble is told once, until a run free of it comes: the same trouble
// again, in a later second, is no news; a backup that left files out or whose
// archive is damaged is good, but does not end that trouble.
TEST(JobStatus, ATroubleIsToldOnceUntilARunWithoutTroubleComes) {
    struct Row {
        const char* name;
        std::vector<Record> records;
        std::string about;
        bool told;
    };
    // Records stand oldest first, with each notice right after the run it tells of. In the last
    // row no clean run comes between, yet exit=1 is news again, because the latest notice was
    // about exit=10.
    const std::vector<Row> rows = {
        {"never told", {run(now - 10, "1")}, "exit=1", false},
        {"files left out again",
         {run(now - 10, "1"), notice(now - 10, "exit=1"), run(now, "1")},
         "exit=1",
         true},
        {"a damaged archive again",
         {run(now - 10, "0", "damaged"), notice(now - 10, "test=damaged"),
          run(now, "0", "damaged")},
         "test=damaged",
         true},
        {"failed again",
         {run(now - 10, "10"), notice(now - 10, "exit=10"), run(now, "10")},
         "exit=10",
         true},
        {"a clean run between",
         {run(now - 20, "1"), notice(now - 20, "exit=1"), run(now - 10, "0"), run(now, "1")},
         "exit=1",
         false},
        {"a sound test between",
         {run(now - 20, "0", "damaged"), notice(now - 20, "test=damaged"),
          run(now - 10, "0", "sound"), run(now, "0", "damaged")},
         "test=damaged",
         false},
        {"another trouble told since",
         {run(now - 20, "1"), notice(now - 20, "exit=1"), run(now - 10, "10"),
          notice(now - 10, "exit=10"), run(now, "1")},
         "exit=1",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<history::JobState> states = history::jobStates(row.records);
        ASSERT_EQ(states.size(), 1U);
        EXPECT_EQ(history::toldAlready(states[0], row.about), row.told);
    }
}

TEST(JobStatus, AJobScheduledAndEndedUnrunIsNoJob) {
    // No run was ever recorded, so nothing is left to report once the schedule ends. With a run in
    // its records, the unscheduled job in the table above still has a state.
    const std::vector<Record> records = {
        scheduled(now - 2 * day, "monthly"),
        Record{RecordKind::Unscheduled, now - day, "--backup-user bob", {}}};
    EXPECT_TRUE(history::jobStates(records).empty());
}

} // namespace
