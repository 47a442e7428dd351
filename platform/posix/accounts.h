// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix_layout.h"
#include "platform/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One entry of the machine's password database.
struct Account {
    std::string name;
    uint32_t uid = 0;
    std::string home;
};

// The accounts of the password database: the passwd-format file named by
// CORVANE_PASSWD when set, else the system's own (getpwent).
std::vector<Account> machineAccounts();
// The accounts of a passwd-format file; none when it cannot be read.
std::vector<Account> readPasswdFile(const std::string& path);

// An account a person logs on with: its home is under /home, or its uid is 1000
// or more and it is not nobody.
bool isPersonAccount(const Account& account);

// The documents folder of a home: the XDG_DOCUMENTS_DIR of the user-dirs.dirs in
// configFolder (home/.config when empty), else home/Documents.
std::string documentsFolderOf(const std::string& home, const std::string& configFolder = {});

// Brings the prefix's Users folder up to date with the machine: the owner and
// every person account whose home exists get Users\<name>\Documents, a link to
// their documents folder. Links the prefix made (it keeps their list in the file
// profile-links) are renewed when their target moved and removed with their
// account; anything else found there, links or folders, is the user's and stays.
Status updateUserProfiles(const std::string& root, const PrefixOwner& owner,
                          const std::vector<Account>& accounts);

} // namespace platform
