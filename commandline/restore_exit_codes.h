// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <span>
#include <string_view>

namespace commandline {

// How a restore command ended. The codes the backup commands have too mean
// the same here; the others are the restore's own, apart from theirs.
enum class RestoreExit : int {
    Done = 0,
    DoneWithWarnings = 1,
    Usage = 2,
    ToolNotStarted = 9,
    NoPrefix = 11,
    FolderMissing = 20,
    NothingFound = 21,
    ArchiveMissing = 22,
    NothingRestored = 23,
};

struct RestoreExitMeaning {
    RestoreExit code;
    std::string_view meaning;
};

// Every restore exit code with what it means, in order, as --help lists them.
std::span<const RestoreExitMeaning> restoreExitMeanings();

} // namespace commandline
