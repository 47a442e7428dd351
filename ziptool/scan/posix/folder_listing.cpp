// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/scan/posix/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

// Lists one folder and stats each name in it, returning everything in one value. listFolder opens
// the folder, reads and sorts its names, then has lookAt fill in each look. Failed system calls
// are recorded as errno values in the result.
NameLook lookAt(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, 0) != 0)
        return {.error = errno};
    return {.mode = info.st_mode,
            .size = static_cast<uint64_t>(info.st_size),
            .mtime = static_cast<int64_t>(info.st_mtime),
            .device = info.st_dev,
            .inode = info.st_ino};
}

} // namespace

FolderListing listFolder(int parent, const std::string& entry) {
    FolderListing listing;
    const int fd = ::openat(parent, entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat own {};
    if (fd < 0 || ::fstat(fd, &own) != 0) {
        // Read before the close below, which may overwrite errno.
        listing.error = errno;
        if (fd >= 0)
            ::close(fd);
        return listing;
    }
    listing.opened = true;
    listing.device = own.st_dev;
    listing.inode = own.st_ino;
    listing.mtime = static_cast<int64_t>(own.st_mtime);
    DIR* const dir = ::fdopendir(fd);
    if (dir == nullptr) {
        listing.error = errno;
        ::close(fd);
        return listing;
    }
    // The stream now owns fd: closedir closes it with the last owner, so no path below closes it.
    listing.dir = SharedFolder(dir, &::closedir);
    while (const dirent* child = ::readdir(dir)) {
        const std::string_view name = child->d_name;
        if (name != "." && name != "..")
            listing.names.push_back({std::string(name), child->d_type, {}});
    }
    std::sort(listing.names.begin(), listing.names.end(),
              [](const ListedName& a, const ListedName& b) { return a.name < b.name; });
    // A name whose stat fails, such as a dangling link, stays listed with its error set.
    for (ListedName& name : listing.names)
        name.look = lookAt(fd, name.name);
    return listing;
}

} // namespace ziptool
