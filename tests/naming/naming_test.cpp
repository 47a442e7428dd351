// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "naming/proper_case.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

// A word starts at the beginning of the text or after a blank, tab, line feed, carriage return,
// form feed or vertical tab. Hyphen, apostrophe, dot and underscore start none. The rest of a word
// is lowered, so "LocalService" loses its inner capital, and accented letters change case as whole
// characters, not as bytes.
TEST(ProperCase, StartsWordsOnlyAfterBlanksAndControlSeparators) {
    const platform::Locale locale = platform::Locale::withSeparator(",");
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {{"JOHN smith", "John Smith"},   {"mary-ann o'neil", "Mary-ann O'neil"},
                        {"team.lead", "Team.lead"},     {"home office", "Home Office"},
                        {" guest", " Guest"},           {"a\tb\nc\rd\fe\vf", "A\tB\nC\rD\fE\vF"},
                        {"under_score", "Under_score"}, {"LocalService", "Localservice"},
                        {"ÉLODIE ÅSA", "Élodie Åsa"},   {"", ""}};
    for (const Row& row : rows)
        EXPECT_EQ(row.out, corvane::ProperCase(row.in, locale)) << row.in;
}

// Started in May 2024 with versioning on; each row types its inputs.
class NamingTest : public testing::Test {
protected:
    Harness h;
    NamingTest() {
        h.installTools(true, true);
        h.mapDrive('D');
        h.mapDrive('E');
        // The zip names take their year and month from this date, hence the ending -202405 in the
        // tests below. It is set before start() so that the program comes up with it.
        h.setToday(2024, 5, 20);
        h.facts().userName = "guest";
        h.start();
    }
    corvane::MainWindow& w() { return h.main(); }
    // Each call runs the change handler of its box. The order does not affect the names: the user
    // and label handlers use the current destination, and the destination handler rewrites both
    // zip names. Typing the source last leaves the focus in TxtSrc.
    void inputs(const char* destination, const char* user, const char* label, const char* source) {
        h.type("txtDefaultPath", destination);
        h.type("txtUsers", user);
        h.type("txtSpecificBackupFileName", label);
        h.type("TxtSrc", source);
    }
};

// A zip name is the destination, a backslash unless it already ends in one, the user or label, and
// the year and month: "D:\Backup Zips" and "guest" give "D:\Backup Zips\guest-202405.zip". An
// empty user, label or source empties its fields instead of leaving a bare "-202405.zip" or
// "\*.*".
TEST_F(NamingTest, DerivesTheFourFieldsFromTheInputs) {
    struct Row {
        const char* name;
        const char *destination, *user, *label, *source;
        const char *userZip, *userFiles, *labelZip, *sourceFiles;
    };
    const Row rows[] = {
        {"the worked example", "D:\\Backup Zips", "guest", "Photos", "E:\\Pictures",
         "D:\\Backup Zips\\guest-202405.zip", "C:\\Users\\Guest\\Documents\\*.*",
         "D:\\Backup Zips\\Photos-202405.zip", "E:\\Pictures\\*.*"},
        {"empty user, label and source", "D:\\Backup Zips", "", "", "", "", "", "", ""},
        {"an empty destination gives the prefix \\", "", "guest", "Photos", "E:\\",
         "\\guest-202405.zip", "C:\\Users\\Guest\\Documents\\*.*", "\\Photos-202405.zip",
         "E:\\*.*"},
        {"a drive root gets no second backslash", "D:\\", "guest", "x", "E:\\Data\\",
         "D:\\guest-202405.zip", "C:\\Users\\Guest\\Documents\\*.*", "D:\\x-202405.zip",
         "E:\\Data\\*.*"},
        {"only the backslash counts", "D:\\Backups/", "guest", "", "",
         "D:\\Backups/\\guest-202405.zip", "C:\\Users\\Guest\\Documents\\*.*", "", ""},
        {"a leading blank stays", "D:\\Backup Zips", " guest", "", "",
         "D:\\Backup Zips\\ guest-202405.zip", "C:\\Users\\ Guest\\Documents\\*.*", "", ""},
        {"only the source path is proper-cased", "D:\\Backup Zips", "GUEST", "", "",
         "D:\\Backup Zips\\GUEST-202405.zip", "C:\\Users\\Guest\\Documents\\*.*", "", ""},
        {"two words", "D:\\Z", "home office", "", "", "D:\\Z\\home office-202405.zip",
         "C:\\Users\\Home Office\\Documents\\*.*", "", ""},
        {"a dot starts no word", "D:\\Z", "team.lead", "", "", "D:\\Z\\team.lead-202405.zip",
         "C:\\Users\\Team.lead\\Documents\\*.*", "", ""},
    };
    // All rows run in the same window, so a row that expects empty fields also shows that the
    // results of the row before were cleared.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        inputs(row.destination, row.user, row.label, row.source);
        EXPECT_EQ(row.userZip, w().txtSpecificUserFileName.text());
        EXPECT_EQ(row.userFiles, w().txtSpecificUserFiles.text());
        EXPECT_EQ(row.labelZip, w().txtExampleFileName.text());
        EXPECT_EQ(row.sourceFiles, w().txtSpecificDirectoryFiles.text());
    }
}

TEST_F(NamingTest, AnEmptyYearTextLeavesOnlyTheMonth) {
    inputs("D:\\Backup Zips", "guest", "", "");
    h.typeList("cmbFileNameYear", "");
    // The list counts from 0, so entry 4 is May, written with two digits as "05".
    h.pick("cmbFileNameMonth", 4);
    EXPECT_EQ("D:\\Backup Zips\\guest-05.zip", w().txtSpecificUserFileName.text());
}

TEST_F(NamingTest, EachChangeHandlerWritesItsFieldsAndMeasuresItsFolder) {
    struct Row {
        const char* control;
        const char* text;
        std::vector<const char*> rewritten;
        // The user row expects "Bob" for the typed "bob", because the measured folder is the
        // proper-cased path and not the text of the box.
        const char* measured; // nullptr: no folder is measured
    };
    const Row rows[] = {
        {"txtUsers",
         "bob",
         {"txtSpecificUserFileName", "txtSpecificUserFiles"},
         "C:\\Users\\Bob\\Documents"},
        {"txtDefaultPath", "D:\\New", {"txtExampleFileName", "txtSpecificUserFileName"}, "D:\\New"},
        {"TxtSrc", "E:\\Src", {"txtSpecificDirectoryFiles"}, "E:\\Src"},
        {"txtSpecificBackupFileName", "Label", {"txtExampleFileName"}, nullptr},
    };
    const std::vector<const char*> derived = {"txtSpecificUserFileName", "txtSpecificUserFiles",
                                              "txtExampleFileName", "txtSpecificDirectoryFiles"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        // Every row begins from the same old inputs, all different from the texts set below.
        // Setting a text that is already there runs no handler, so a repeated value would make the
        // row prove nothing.
        inputs("D:\\Old", "old", "old", "E:\\Old");
        // The marker shows whether a handler wrote a field at all, which comparing its old and new
        // names could miss if the two were equal.
        for (const char* field : derived)
            w().get<toolkit::TextBox>(field).setText("untouched");
        // Otherwise the TxtSrc row would start with the focus already in its own box, and a
        // handler that moved the focus there would go unnoticed.
        h.key(toolkit::Input::Kind::Tab); // away from the box typed last
        const std::string focus = w().focus()->name();
        // The inputs above measured folders of their own, so the counts are cleared just before
        // the one change under test.
        h.resetCounts();
        // The text is set from code because typing it would move the focus, which has to stay put
        // for the last check.
        w().get<toolkit::TextBox>(row.control).setText(row.text);
        for (const char* field : derived) {
            // The string_view makes the search compare characters; two const char pointers would
            // be compared by address.
            const bool rewritten = std::find(row.rewritten.begin(), row.rewritten.end(),
                                             std::string_view(field)) != row.rewritten.end();
            EXPECT_EQ(rewritten, w().get<toolkit::TextBox>(field).text() != "untouched") << field;
        }
        if (row.measured != nullptr) {
            EXPECT_EQ(1, h.measurements(row.measured));
        }
        // No handler may measure a folder that belongs to another panel. For the label row, which
        // names no folder, this is the whole check on measuring.
        for (const char* other : {"D:\\Old", "E:\\Old", "C:\\Users\\Old\\Documents"})
            EXPECT_EQ(0, h.measurements(other)) << other;
        EXPECT_EQ(focus, w().focus()->name()) << "no handler moves the focus";
    }
}

// A missing folder would show "0", so an empty box means the panel was measured again with no
// folder to look in.
TEST_F(NamingTest, EmptyingTheUserStillMeasuresTheUserPanel) {
    h.type("txtUsers", "");
    EXPECT_EQ("", w().txtSpecificUserFileName.text());
    EXPECT_EQ("", w().txtSpecificUserFiles.text());
    EXPECT_EQ("", w().txtFileCountUser.text()) << "no folder: the boxes stay empty";
}

// The change handler runs on a change of text, not on every assignment, so code may write a box
// again without walking the folder twice.
TEST_F(NamingTest, SettingTheSameTextFromCodeRunsNothing) {
    h.type("txtDefaultPath", "D:\\Same");
    h.resetCounts();
    w().txtDefaultPath.setText("D:\\Same");
    EXPECT_EQ(0, h.measurements("D:\\Same"));
}

TEST_F(NamingTest, TypingAPathMeasuresEachPrefixOfIt) {
    // The box is emptied first so that the typed keys pass through "D", "D:", "D:\" and "D:\B",
    // and clearing it is not counted.
    h.type("TxtSrc", "");
    h.resetCounts();
    h.typeKeys("TxtSrc", "D:\\B");
    EXPECT_EQ(2, h.measurements("D:\\")) << "D: and D:\\ are both the root of D";
    EXPECT_EQ(1, h.measurements("D:\\B"));
}

} // namespace
