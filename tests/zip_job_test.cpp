// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

using namespace std::string_literals;

// The program started with the real tools, a source folder D:\Data and the
// destination D:\Zips, on 15 August 2011.
struct Started {
    Harness h;
    Started() {
        h.installTools(true, true);
        h.mapDrive('D');
        // This date gives the 201108 that ends the expected archive names; another month here
        // would break those rows.
        h.setToday(2011, 8, 15);
        h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips");
        h.makeFolder("D:\\Zips");
        h.writeFile("D:\\Data\\a.txt", "a");
        h.facts().userName = "john";
        h.start();
    }
};

TEST(ZipJobRefusal, AControlCharacterInAPathOrNameStartsNothingAndIsShown) {
    struct Row {
        const char* name;
        const char* control;
        // A std::string, because some rows hold a NUL, at which a plain C string would end.
        std::string typed;
        const char* button;
        std::string shown;
    };
    // The s suffix keeps the text after an embedded NUL. Tax is split from 2011 because an octal
    // escape takes up to three digits, so the joined literal would read \020 followed by 11. In
    // the expected text each control character becomes its two-digit hex code in brackets, so a
    // tab shows as [0x09].
    const Row rows[] = {
        {"NUL in the label", "txtSpecificBackupFileName",
         "Tax\0"s
         "2011",
         "btnSpecificBackup", "D:\\Zips\\Tax[0x00]2011-201108.zip"},
        {"TAB in the label", "txtSpecificBackupFileName", "tax\t", "btnSpecificBackup",
         "D:\\Zips\\Tax[0x09]-201108.zip"},
        {"CR LF in the source", "TxtSrc", "D:\\Data\r\nC:\\Windows", "btnSpecificBackup",
         "D:\\Data[0x0D][0x0A]C:\\Windows\\"},
        {"0x1F in the source", "TxtSrc", "D:\\Da\x1Fta", "btnSpecificBackup", "D:\\Da[0x1F]ta\\"},
        {"NUL in the destination", "txtDefaultPath",
         "D:\\Zips\0"s
         "\\x",
         "btnSpecificBackup", "D:\\Zips[0x00]\\x\\Data-201108.zip"},
        {"0x1F in the user's name", "txtUsers", "john\x1F", "btnBackupUser",
         "D:\\Zips\\John[0x1F]-201108.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh program for each row, so nothing typed for one row reaches the next.
        Started s;
        s.h.type("TxtSrc", "D:\\Data");
        s.h.type("txtSpecificBackupFileName", "data");
        // Typed after the valid values, because the row may replace one of them, such as TxtSrc.
        s.h.type(row.control, row.typed);
        s.h.resetCounts();
        // Registered before the click, since the click is what brings up the message.
        s.h.expectMessage(
            {"The backup cannot start: a path or name may not hold a control character.", "",
             row.shown});
        s.h.click(row.button);
        // Collected inside the loop so that the trace names the row that failed.
        for (const std::string& failure : s.h.services().takeFailures())
            ADD_FAILURE() << failure;
        EXPECT_TRUE(s.h.commandLines().empty()) << "the tool must not start";
    }
}

} // namespace
