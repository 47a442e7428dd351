// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/restore_exit_codes.h"

#include <array>

namespace commandline {

namespace {

// Pairs the restore exit codes with the words that explain them and hands the table out as a
// read-only view. The array's size is spelled out: a tenth row does not compile until the 9 is
// raised, while a row taken out leaves an empty meaning under code 0.
constexpr std::array<RestoreExitMeaning, 9> meanings = {{
    {RestoreExit::Done, "done"},
    {RestoreExit::DoneWithWarnings,
     "done, but some files were not restored or some archives not read: each is named"},
    {RestoreExit::Usage, "the command line is wrong"},
    {RestoreExit::ToolNotStarted, "the zip tool could not be started: nothing was read"},
    {RestoreExit::NoPrefix, "Corvane could not make its prefix"},
    {RestoreExit::FolderMissing, "the folder of backups does not exist"},
    {RestoreExit::NothingFound, "no archive, or no file holding the text, was found"},
    {RestoreExit::ArchiveMissing, "the archive to restore from does not exist"},
    {RestoreExit::NothingRestored, "the archive could not be read: nothing was restored"},
}};

} // namespace

std::span<const RestoreExitMeaning> restoreExitMeanings() {
    // The span points into static storage, so callers may keep it.
    return meanings;
}

} // namespace commandline
