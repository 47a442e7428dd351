// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// What the restore reads of names and of the zip tool's listing, and how it
// writes the months that hold a version.
#include "restore/backup_name.h"
#include "restore/held_periods.h"
#include "restore/listed_entry.h"
#include "restore/restore_job.h"
#include "ziptool/extract/entry_listing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using corvane::BackupName;

// A backup's name is a label, a hyphen, a four-digit year with or without a two-digit month, and
// .zip in either case. Month 0 stands for an archive of a whole year.
TEST(BackupNames, OnlyOurOwnNamesAreBackups) {
    struct Case {
        const char* file;
        std::optional<BackupName> name;
    };
    // The label may hold hyphens itself: my-photos-202601.ZIP reads as my-photos, 2026, 1. The
    // refused names each break one rule: months 13 and 00, five or seven digits, an empty label, a
    // hyphen inside the date, a blank for the hyphen, a further extension, a letter among the
    // digits.
    const std::vector<Case> cases = {
        {"Bob-202612.zip", BackupName{"Bob", 2026, 12}},
        {"Photos-2026.zip", BackupName{"Photos", 2026, 0}},
        {"my-photos-202601.ZIP", BackupName{"my-photos", 2026, 1}},
        {"Bob-202613.zip", std::nullopt},
        {"Bob-202600.zip", std::nullopt},
        {"Bob-20261.zip", std::nullopt},
        {"Bob-2026123.zip", std::nullopt},
        {"-202612.zip", std::nullopt},
        {"Bob-2026-12.zip", std::nullopt},
        {"Bob 202612.zip", std::nullopt},
        {"Bob-202612.zip.bak", std::nullopt},
        {"Bob-20261a.zip", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<BackupName> read = corvane::readBackupName(c.file);
        // A mismatch ends the test here, so below this line either both names are present or
        // neither is, and both may be dereferenced.
        ASSERT_EQ(read.has_value(), c.name.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->label, c.name->label);
        EXPECT_EQ(read->year, c.name->year);
        EXPECT_EQ(read->month, c.name->month);
    }
}

TEST(BackupNames, AYearComesAfterItsMonthsAndBeforeTheNextYear) {
    // The result is dereferenced unchecked, so this takes only names that read as backups.
    const auto order = [](const char* file) { return corvane::readBackupName(file)->order(); };
    EXPECT_LT(order("a-202611.zip"), order("a-202612.zip"));
    EXPECT_LT(order("a-202612.zip"), order("a-2026.zip"));
    EXPECT_LT(order("a-2026.zip"), order("a-202701.zip"));
    // The month is padded to two digits, and a year's archive shows no month at all.
    EXPECT_EQ(corvane::readBackupName("a-202603.zip")->period(), "2026-03");
    EXPECT_EQ(corvane::readBackupName("a-2026.zip")->period(), "2026");
}

// The periods need not come in order: 12, 10, 11 still gives one run from 10 to 12. A single month
// is written alone, and a run may cross the turn of the year.
TEST(HeldPeriods, MonthsOneAfterAnotherAreOneRun) {
    struct Case {
        std::vector<const char*> files;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{"a-202612.zip", "a-202610.zip", "a-202611.zip"}, "2026-10 to 2026-12"},
        {{"a-202611.zip"}, "2026-11"},
        {{"a-202612.zip", "a-202701.zip"}, "2026-12 to 2027-01"},
        {{"a-202603.zip", "a-202605.zip", "a-202606.zip"}, "2026-03, 2026-05 to 2026-06"},
        // A year's archive is apart from the months around it.
        {{"a-202612.zip", "a-2026.zip", "a-202701.zip"}, "2026-12, 2026, 2027-01"},
        // Two labels' archives of one month are one month.
        {{"a-202611.zip", "b-202611.zip", "a-202612.zip"}, "2026-11 to 2026-12"},
    };
    for (const Case& c : cases) {
        std::vector<BackupName> periods;
        for (const char* file : c.files)
            periods.push_back(*corvane::readBackupName(file));
        EXPECT_EQ(corvane::heldPeriodsText(periods), c.text);
    }
}

// The zip tool escapes and the restore unescapes, in separate code, so a change to either one has
// to keep this round trip whole.
TEST(ListedEntries, EveryNameTheToolEscapesReadsBack) {
    // The name with a literal \x41 in it shows that the backslash is escaped too: otherwise it
    // would come back as the letter A. The bytes ff fe are not valid UTF-8 and must survive as
    // they are.
    for (const std::string& name :
         {std::string("plain.txt"), std::string("tab\there"), std::string("new\nline\r"),
          std::string("back\\slash\\x41"), std::string("bell\a\x7f"), std::string("\xff\xfe raw"),
          std::string("Été/ü.txt")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(corvane::unescapedName(ziptool::escapedName(name)), name);
    }
}

TEST(ListedEntries, ALineReadsBackFieldByField) {
    // Tabs part the seven fields, so a tab within a name travels as backslash and t and becomes a
    // real tab only after the split. The size is the first of the two numbers, 1000 and not 31.
    const std::optional<corvane::ListedEntry> entry = corvane::readListedEntry(
        "Taxes/2011\\t.csv\t1000\t31\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Taxes/2011\t.csv");
    EXPECT_EQ(entry->size, 1000U);
    EXPECT_EQ(entry->modified, "2011-08-01T14:03:22");
    EXPECT_EQ(entry->crc, 0xc7f0c693U);
    EXPECT_EQ(entry->kind, corvane::EntryKind::File);
    EXPECT_EQ(
        corvane::readListedEntry("P/\t0\t0\t2011-08-01T14:03:22\t00000000\tstored\tfolder")->kind,
        corvane::EntryKind::Folder);
}

TEST(ListedEntries, LinesOfAnotherFormAreNoEntries) {
    // Apart from the empty line and the tool's progress line, each differs from a well-formed
    // entry in the one place its remark names.
    for (const char* line : {
             "", "storing 3 files, 12 bytes",
             "a\t1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate",           // six fields
             "a\t1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile\tx",  // eight
             "a\t-1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile",    // size
             "a\t1\t1\t2011-08-01T14:03:22\tc7f0c69\tdeflate\tfile",      // CRC digits
             "a\t1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tpipe",     // kind
             "a\\q\t1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile",  // escape
             "a\\x4\t1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile", // short escape
             "\t1\t1\t2011-08-01T14:03:22\tc7f0c693\tdeflate\tfile",      // no name
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(corvane::readListedEntry(line));
    }
}

// Backslashes become slashes and the slashes at both ends go, so a lone backslash, the root,
// leaves an empty path.
TEST(ArchivePaths, AsTheArchiveNamesThem) {
    EXPECT_EQ(corvane::archivePath("Letters\\2026\\a.txt"), "Letters/2026/a.txt");
    EXPECT_EQ(corvane::archivePath("/Letters/"), "Letters");
    EXPECT_EQ(corvane::archivePath("\\"), "");
}

} // namespace
