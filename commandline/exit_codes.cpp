// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/exit_codes.h"

#include <array>

namespace commandline {

namespace {

// Pairs each exit code with the words --help prints for it. The table is fixed data that callers
// get as a view, and helpText prints the rows in the order they stand here. A new code needs its
// row and a larger array size: too many rows do not compile, too few leave a last row of Done with
// no words.
constexpr std::array<ExitCodeMeaning, 14> meanings = {{
    {ExitCode::Done, "the backup is done"},
    {ExitCode::DoneWithWarnings, "the backup is done, with the zip tool's warnings"},
    {ExitCode::Usage, "the command line is wrong"},
    {ExitCode::ToolsMissing, "the zip tool was not found: nothing ran"},
    {ExitCode::SourceOrLabelBlank, "the folder or its label is blank: nothing ran"},
    {ExitCode::UnsafeText, "a path or name holds a double quote or a control character"},
    {ExitCode::DriveMissing, "the destination's drive does not exist"},
    {ExitCode::FolderQuestionUnanswered,
     "the destination folder does not exist and --create-folders was not given"},
    {ExitCode::FolderNotCreated, "the destination folder could not be created"},
    {ExitCode::ToolNotStarted, "the zip tool could not be started"},
    {ExitCode::ToolFailed, "the zip tool failed: the archive is as it was"},
    {ExitCode::NoPrefix, "Corvane could not make its prefix"},
    {ExitCode::ScheduleFailed, "the system's scheduler did not take the change"},
    {ExitCode::NoSuchUser, "there is no such user: nothing ran"},
}};

} // namespace

std::span<const ExitCodeMeaning> exitCodeMeanings() {
    // The span points at static storage, so it stays valid however long a caller keeps it.
    return meanings;
}

} // namespace commandline
