// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "window/program.h"

namespace corvane {

class RestoreWindow;

// The window's load: the default destination's backups.
void RestoreWindow_Load(RestoreWindow& window);
// Lists the backups of the folder in txtFolder, each with its file count; the
// files and the versions shown before are cleared.
void ListBackups(RestoreWindow& window);
// Browse...: the folder picker, then that folder's backups.
void btnBrowseFolder_Click(RestoreWindow& window);
// A backup picked: its folders and files as a tree in lstContents.
void lstBackups_Click(RestoreWindow& window);
void lstContents_Click(RestoreWindow& window);
void lstFound_Click(RestoreWindow& window);
// Typing again starts over: what the last Find showed goes.
void txtFind_Change(RestoreWindow& window);
// Find (and Enter): every version of each file whose path holds the text,
// shown as each archive is read. A folder typed but not yet listed is listed
// first.
void btnFind_Click(RestoreWindow& window);
// Restore: the file or folder chosen, to where it came from or to a folder the
// user picks; each different file there asked about first (frmConflict),
// nothing written until every one is answered; then one message of how it went.
void btnRestore_Click(RestoreWindow& window);
void btnClose_Click(RestoreWindow& window);

// Registers frmRestore with the toolkit, its handlers wired.
void registerRestoreWindow(Program& program);

} // namespace corvane
