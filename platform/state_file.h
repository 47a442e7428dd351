// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// Corvane's folder of the user's own state, made (the user's alone) when
// missing: $XDG_STATE_HOME/corvane, else ~/.local/state/corvane; on Windows
// %LOCALAPPDATA%\Corvane. A host path.
Result<std::string> stateFolder();
// The same, as --help names it to the user, whatever this run's variables.
std::string stateFolderDescription();

// The file's content, empty when there is no file, its last `limit` bytes
// when it holds more; an error when it cannot be read or is no plain file (a
// link, or a FIFO, whose open never waits).
Result<std::string> readStateFile(const std::string& hostPath, size_t limit);

// Puts content in the file's place at once: written under a fresh name of its
// own beside it (made new, never over a file or through a link), flushed, and
// renamed over the old one, so that a reader sees the old content or the new.
Status replaceStateFile(const std::string& hostPath, const std::string& content);

// Takes away the new copies of the file (named as replacementName names them)
// that runs which died before renaming them left beside it: plain files of
// this user's whose run is gone; links, folders, other users' files and
// other names stay. Only while the state folder is held, when no live run
// writes one.
void removeLeftReplacements(const std::string& hostPath);

// Holds the state folder for this run while it lives, so that two runs that
// read, change and write one of its files take turns; nothing when the folder
// cannot be held (the runs then go on side by side).
std::shared_ptr<void> holdStateFolder(const std::string& folder);

} // namespace platform
