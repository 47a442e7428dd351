// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// A notification's body as the Windows shell's balloon holds it: within its
// characters, what to do always whole at its end.
#include "commandline/balloon_text.h"

#include <gtest/gtest.h>

namespace {

// A failed run's body: what failed, the job's words, and what to do.
const std::string whatToDo = "See what happened with: corvane --status\n"
                             "Run it again with: corvane --backup-folder C:\\Photos --label photos";

TEST(BalloonText, KeepsWhatToDoWholeAndWhatFitsBeforeIt) {
    struct Row {
        const char* name;
        std::string body;
        size_t limit;
        std::string shown;
    };
    const std::string failed = "The backup --backup-folder C:\\Photos --label photos did not "
                               "complete.\nThe default Drive, E:\\ , doesn't exist.\n\n"
                               "Please select appropriate drive before trying again.\n";
    const std::string last = "Run it again with: corvane --backup-folder C:\\Photos";
    const std::vector<Row> rows = {
        {"a body that fits stays as it is", failed + whatToDo, 400, failed + whatToDo},
        // As the shell's 255 characters cut it, the job's command went.
        {"the words nearest the end go first", failed + whatToDo, 255,
         "The backup --backup-folder C:\\Photos --label photos did not complete.\n"
         "The default Drive, E:\\ , doesn't exist.\n\n\xE2\x80\xA6\n" +
             whatToDo},
        {"a first line too long for any room goes whole", std::string(300, 'x') + "\n" + whatToDo,
         200, "\xE2\x80\xA6\n" + whatToDo},
        {"what to do too long itself is cut at its end", "a\nb\n" + last, 30,
         "\xE2\x80\xA6\nb\nRun it again with: corvan\xE2\x80\xA6"},
        {"one line is cut at its end", std::string(20, 'y'), 10,
         std::string(9, 'y') + "\xE2\x80\xA6"},
        // Each of these is one UTF-16 unit, the clef two: none is split.
        {"characters count as the shell counts them",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E", 6,
         "\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9D\x84\x9E\xE2\x80\xA6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string shown = commandline::balloonText(row.body, row.limit);
        EXPECT_EQ(shown, row.shown);
    }
}

} // namespace
