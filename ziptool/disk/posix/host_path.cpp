// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/host_path.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

// Splits and joins host paths as plain text, and asks the file system only to follow links and to
// recognise folders.
HostPathParts splitHostPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Without a slash, npos + 1 wraps to 0, so "a.zip" gives "." and "a.zip"; "/a.zip" gives "/"
    // and "a.zip".
    return {slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash)),
            path.substr(slash + 1)};
}

std::string joinHostPath(const std::string& folder, const std::string& below) {
    return folder + "/" + below;
}

std::string followLinks(const std::string& path) {
    std::string current = path;
    // The bound ends a cycle of links.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0)
            return current;
        target[length] = '\0';
        const std::string next(target);
        // A relative target starts at the link's own folder: "/a/b" pointing to "c" becomes
        // "/a/c".
        current = next.front() == '/' ? next : current.substr(0, current.rfind('/') + 1) + next;
    }
    return current;
}

bool isFolder(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace ziptool
