// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <span>
#include <string_view>

namespace commandline {

// How a command ended; the numbers are what scripts and schedulers see, so they
// never change meaning.
enum class ExitCode : int {
    Done = 0,
    DoneWithWarnings = 1,
    Usage = 2,
    ToolsMissing = 3,
    SourceOrLabelBlank = 4,
    UnsafeText = 5,
    DriveMissing = 6,
    FolderQuestionUnanswered = 7,
    FolderNotCreated = 8,
    ToolNotStarted = 9,
    ToolFailed = 10,
    NoPrefix = 11,
    ScheduleFailed = 12,
    NoSuchUser = 13,
};

struct ExitCodeMeaning {
    ExitCode code;
    std::string_view meaning;
};

// Every exit code with what it means, in order, as --help lists them.
std::span<const ExitCodeMeaning> exitCodeMeanings();

} // namespace commandline
