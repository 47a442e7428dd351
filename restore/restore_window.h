// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "restore/backup_list.h"
#include "restore/version_find.h"
#include "toolkit/form.h"
#include "window/program.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// What one row of a list of the restore window stands for.
struct BackupRow {
    std::optional<Backup> backup; // none for a label's heading
};
struct ContentsRow {
    std::string path; // in the archive; a folder's without its "/"
};

// Which list the files to restore are chosen in.
enum class RestoreSource { None, Contents, Found };

// frmRestore: the backups of a folder, one backup's files as a tree, the
// versions a Find turns up, and where the chosen ones come back.
class RestoreWindow : public toolkit::Form {
public:
    RestoreWindow(toolkit::Application& application, Program& program);

    Program& program;
    toolkit::Label& lblFolder;
    toolkit::TextBox& txtFolder;
    toolkit::CommandButton& btnBrowseFolder;
    toolkit::Label& lblBackups;
    toolkit::ListBox& lstBackups;
    toolkit::Label& lblContents;
    toolkit::ListBox& lstContents;
    toolkit::Label& lblFind;
    toolkit::TextBox& txtFind;
    toolkit::CommandButton& btnFind;
    toolkit::Label& lblFound;
    toolkit::ListBox& lstFound;
    toolkit::Frame& fraRestoreTo;
    toolkit::OptionButton& optOrigin;
    toolkit::OptionButton& optFolder;
    toolkit::CommandButton& btnRestore;
    toolkit::CommandButton& btnClose;
    toolkit::Label& lblStatus;

    // What the lists show, row for row.
    std::string listedFolder;
    std::vector<BackupGroup> groups;
    std::vector<BackupRow> backupRows;
    std::optional<Backup> browsed; // the backup lstContents shows
    std::vector<ContentsRow> contentsRows;
    std::vector<FoundVersion> found;
    RestoreSource source = RestoreSource::None;
};

} // namespace corvane
