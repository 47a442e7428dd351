// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ziptool {

// An open folder, shared by the walk and the listings of the folders below it
// that are made ahead of it.
using SharedFolder = std::shared_ptr<DIR>;

// What the system's look at a name (links followed) said, as much as the walk needs.
struct NameLook {
    int error = 0; // the stat's errno; the rest is valid when 0
    mode_t mode = 0;
    uint64_t size = 0;
    int64_t mtime = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

struct ListedName {
    std::string name;
    unsigned char type; // the listing's DT_ type, DT_UNKNOWN where it says none
    NameLook look;
};

// A folder opened below its parent, its names in name order, each looked at.
struct FolderListing {
    SharedFolder dir;    // null when the folder could not be listed
    int error = 0;       // why, when it could not be opened or listed
    bool opened = false; // whether own holds the folder's own identity and time
    dev_t device = 0;
    ino_t inode = 0;
    int64_t mtime = 0;
    std::vector<ListedName> names;
};

// Opens `entry` below the open folder parent (a path when parent is AT_FDCWD),
// lists it and looks at every name in it: the calls a walk makes for a folder,
// which the walk can thus have made on another thread ahead of it.
FolderListing listFolder(int parent, const std::string& entry);

} // namespace ziptool
