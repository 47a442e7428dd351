// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>

namespace platform {

// Who the prefix is made for: Users\<login>\Documents links to documents. An
// empty login makes no profile.
struct PrefixOwner {
    std::string login;
    std::string documents;
};

// The process's user and their real documents folder.
PrefixOwner processOwner();

// Makes a fresh prefix at root: c: is the prefix's own drive_c, z: is the host's
// root, drive_c holds Windows\, Users\Public and the owner's profile.
Status createDefaultLayout(const std::string& root, const PrefixOwner& owner);

// The login name of the process's user, empty when the system does not know it.
std::string processLoginName();

// The user's documents folder: the XDG documents folder, else ~/Documents.
std::string userDocumentsFolder();

// Puts the zip tool at the paths where the program looks for the zip tools
// (Program Files\WinZip\wzzip.exe, and winzip32.exe for the presence check) as
// links to our corvane-zip: the one beside the running program, else the build
// tree's, else the installed one. A link there that leads nowhere or to another
// corvane-zip is pointed at this one; any other program there stays.
Status installZipTool(const std::string& root);
// The same with the given corvane-zip.
Status installZipTool(const std::string& root, const std::string& tool);

// mkdir -p: every missing folder of an absolute host path.
Status makeHostFolders(const std::string& hostPath);

} // namespace platform
