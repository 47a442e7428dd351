// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/tool_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using corvane::ToolProgress;

struct Seen {
    uint64_t filesDone, filesToDo, bytesDone, bytesToDo;
    bool operator==(const Seen&) const = default;
};

// The values fill Seen by position, so their order must match its fields.
Seen seen(const ToolProgress& p) {
    return {p.filesDone(), p.filesToDo(), p.bytesDone(), p.bytesToDo()};
}

TEST(ToolProgress, CountsWhatTheToolSaysInWhateverPiecesItArrives) {
    struct Row {
        const char* name;
        // Each piece becomes one feed call, so where the text is cut is part of the case.
        std::vector<std::string> pieces;
        Seen expected;
        // Bytes decide it when there are any: 100 of 400 gives 0.25. With zero bytes in total,
        // files decide: 1 of 2 gives 0.5. An announced total of zero files gives 1.0, while no
        // input gives 0.0 with the same four counters.
        double fraction;
    };
    // The size comes from the brackets that end the line, so the name holding (2 bytes) still
    // counts 7.
    const Row rows[] = {
        {"nothing yet", {}, {0, 0, 0, 0}, 0.0},
        {"whole lines",
         {"storing 3 files, 400 bytes\nstored: a.txt (100 bytes)\n"},
         {1, 3, 100, 400},
         0.25},
        {"cut mid-line and mid-number",
         {"stor", "ing 2 files, 10", "0 bytes\nstored: a (4", "0 bytes)\nstored: b (60 b", "ytes)"},
         {1, 2, 40, 100},
         0.4},
        {"a name holding brackets and the words of the format",
         {"storing 1 files, 7 bytes\nstored: x (2 bytes) (7 bytes).txt (7 bytes)\n"},
         {1, 1, 7, 7},
         1.0},
        {"a second write starts over",
         {"storing 2 files, 10 bytes\nstored: a (5 bytes)\nstoring 1 files, 5 bytes\n"},
         {0, 1, 0, 5},
         0.0},
        {"lines of another tool are none of its business",
         {"  adding: a.txt (deflated 20%)\nstored: a\nstoring x files, 1 bytes\n"
          "storing 1 files, 9 bytes\nstored: b (9 bytes) and more\nstored: c (-1 bytes)\n"},
         {0, 1, 0, 9},
         0.0},
        {"only empty files: counted by files",
         {"storing 2 files, 0 bytes\nstored: e (0 bytes)\n"},
         {1, 2, 0, 0},
         0.5},
        {"nothing to store is done", {"storing 0 files, 0 bytes\n"}, {0, 0, 0, 0}, 1.0},
        {"Windows line ends, the CR and LF in different pieces",
         {"storing 2 files, 10 bytes\r\nstored: a (4 bytes)\r", "\nstored: b (6 bytes)\r\n"},
         {2, 2, 10, 10},
         1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ToolProgress progress;
        // One object takes the pieces in order and must keep an unfinished line between calls: 10
        // and then 0 bytes has to read as 100.
        for (const std::string& piece : row.pieces)
            progress.feed(piece);
        EXPECT_EQ(row.expected, seen(progress));
        // Compared with a tolerance of a few rounding steps, as fractions such as 0.4 have no
        // exact binary form.
        EXPECT_DOUBLE_EQ(row.fraction, progress.fraction());
    }
}

} // namespace
