// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form.h"
#include "window/program.h"

#include <functional>

namespace corvane {

// frmCorvane: the three panels (specific directory, a user's Documents, the
// destination) and the strip beneath them, with every control's look and initial
// state. Its behaviour is wired onto it by the program; the public procedures that
// other windows run are callables here.
class MainWindow : public toolkit::Form {
public:
    MainWindow(toolkit::Application& application, Program& program);

    Program& program;

    // Public procedures of the window.
    std::function<void()> Reset2;
    std::function<void()> Form_Load2;

    // Specific Directory panel.
    toolkit::Frame& frmSpecificDirectory;
    toolkit::Label& lblSourcePath;
    toolkit::TextBox& TxtSrc;
    toolkit::CommandButton& btnBrowseSpecific;
    toolkit::CheckBox& chkRecurseSpecific;
    toolkit::Label& lblSpecificBackupName;
    toolkit::TextBox& txtSpecificBackupFileName;
    toolkit::Label& lblSpecificBackupFileName;
    toolkit::TextBox& txtExampleFileName;
    toolkit::Label& lblSpecificFiles;
    toolkit::TextBox& txtSpecificDirectoryFiles;
    toolkit::Label& lblFileCountSpecific;
    toolkit::TextBox& txtFileCountSpecific;
    toolkit::Label& lblFolderCountSpecific;
    toolkit::TextBox& txtFolderCountSpecific;
    toolkit::Label& lblFolderSizeSpecific;
    toolkit::TextBox& txtFolderSizeSpecific;
    toolkit::CommandButton& btnSpecificBackup;

    // My Documents Folder for Specific User panel.
    toolkit::Frame& frmMYDocuments;
    toolkit::Label& lblUserLoginName;
    toolkit::TextBox& txtUsers;
    toolkit::CommandButton& btnBrowseForUsers;
    toolkit::CheckBox& chkRecurseUser;
    toolkit::Label& lblBackupPathFile;
    toolkit::TextBox& txtSpecificUserFileName;
    toolkit::Label& lblUsersFiles;
    toolkit::TextBox& txtSpecificUserFiles;
    toolkit::Label& lblFileCountUser;
    toolkit::TextBox& txtFileCountUser;
    toolkit::Label& lblFolderCountUser;
    toolkit::TextBox& txtFolderCountUser;
    toolkit::Label& lblFolderSizeUser;
    toolkit::TextBox& txtFolderSizeUser;
    toolkit::CommandButton& btnBackupUser;

    // Destination Path panel.
    toolkit::Frame& frmDestination;
    toolkit::Label& lblDestination;
    toolkit::TextBox& txtDefaultPath;
    toolkit::CommandButton& btnBrowseDefault;
    toolkit::CommandButton& btnDefaultDestination;
    toolkit::CheckBox& chkRecurseDestination;
    toolkit::Label& lblFileCountDestination;
    toolkit::TextBox& txtFileCountDestination;
    toolkit::Label& lblFolderCountDestination;
    toolkit::TextBox& txtFolderCountDestination;
    toolkit::Label& lblFolderSizeDestination;
    toolkit::TextBox& txtFolderSizeDestination;

    // The strip beneath the panels.
    toolkit::Frame& frmVersioning;
    toolkit::OptionButton& optYes;
    toolkit::OptionButton& optNo;
    toolkit::Frame& Frame1;
    toolkit::Frame& frmYear;
    toolkit::ComboBox& cmbFileNameYear;
    toolkit::Frame& frmMonth;
    toolkit::ComboBox& cmbFileNameMonth;
    toolkit::CommandButton& btnHelp;
    toolkit::CommandButton& btnEULA;
    toolkit::CheckBox& chkWinZip;
    toolkit::CheckBox& chkAddon;
    toolkit::CommandButton& btnWinZip;
    toolkit::CommandButton& btnReset;
    toolkit::CommandButton& btnQuit;
};

// The zip tool vendor's web address: the caption of the link button and what it opens.
std::string_view vendorAddress();

} // namespace corvane
