// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The questions of a restore of several parts: each file asked about in
// turn, across the parts, and an answer for the rest ending them.
#include "restore/conflict_questions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using corvane::AnswerScope;
using corvane::ConflictQuestions;
using corvane::WhenThere;

// Two parts with files to ask about and one between them with none.
std::vector<corvane::Meeting> threeParts() {
    return {{R"(C:\Users\Bob\Documents)", {"Letters/report.txt", "notes.txt"}},
            {R"(D:\Out)", {}},
            {R"(D:\Out)", {"todo.txt"}}};
}

// One reply as a user would give it: what to do with the file, and whether that holds for this
// file or for all that remain.
struct Answer {
    WhenThere given;
    AnswerScope scope;
};

// One run of answers and what must be left afterwards. The maps hold the files answered one by one
// in the first and the last part; the middle part has no files, so the test expects it empty in
// each row.
struct QuestionsRow {
    const char* rule;
    std::vector<Answer> answers;
    std::vector<std::string> asked; // the name shown before each answer
    std::map<std::string, WhenThere> first;
    std::map<std::string, WhenThere> last;
    WhenThere rest;
};

TEST(ConflictQuestions, EachFileIsAskedInTurnUntilAnAnswerGoesForTheRest) {
    const auto one = AnswerScope::ThisFile;
    const auto all = AnswerScope::RemainingFiles;
    const std::vector<QuestionsRow> rows = {
        {"each answered alone, across the parts, the one with none passed",
         {{WhenThere::Skip, one}, {WhenThere::Replace, one}, {WhenThere::KeepBoth, one}},
         {"Letters/report.txt", "notes.txt", "todo.txt"},
         {{"Letters/report.txt", WhenThere::Skip}, {"notes.txt", WhenThere::Replace}},
         {{"todo.txt", WhenThere::KeepBoth}},
         WhenThere::KeepBoth},
        {"the first for all asks nothing more",
         {{WhenThere::Replace, all}},
         {"Letters/report.txt"},
         {},
         {},
         WhenThere::Replace},
        {"one alone, then the rest: the first keeps its own answer",
         {{WhenThere::Replace, one}, {WhenThere::Skip, all}},
         {"Letters/report.txt", "notes.txt"},
         {{"Letters/report.txt", WhenThere::Replace}},
         {},
         WhenThere::Skip},
    };
    for (const QuestionsRow& row : rows) {
        SCOPED_TRACE(row.rule);
        ConflictQuestions questions(threeParts());
        std::vector<std::string> asked;
        for (const Answer& answer : row.answers) {
            // Checked before each answer, because there is a name to show only while a question is
            // open. It also catches a run that ends too early.
            ASSERT_FALSE(questions.done());
            asked.push_back(questions.name());
            questions.answer(answer.given, answer.scope);
        }
        EXPECT_TRUE(questions.done());
        EXPECT_EQ(row.asked, asked);
        // The index is the part's place in the list given at the start, so a part without
        // questions still keeps its number.
        EXPECT_EQ(row.first, questions.answered(0));
        EXPECT_TRUE(questions.answered(1).empty());
        EXPECT_EQ(row.last, questions.answered(2));
        EXPECT_EQ(row.rest, questions.rest());
    }
}

TEST(ConflictQuestions, NothingToAskIsDoneAtOnce) {
    // A part without files raises no question, so the object is done without any answer.
    const ConflictQuestions questions(std::vector<corvane::Meeting>{{R"(D:\Out)", {}}});
    EXPECT_TRUE(questions.done());
    // With no answer given, the rest value is KeepBoth, the choice that replaces nothing. The
    // first row above ends with it as well, having no answer for all.
    EXPECT_EQ(WhenThere::KeepBoth, questions.rest());
}

} // namespace
