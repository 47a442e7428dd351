// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/state_file.h"

#include "platform/posix/host_files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

Status madeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return success();
    return systemError("Cannot make " + path, errno);
}

} // namespace

Result<std::string> stateFolder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        base = std::string(home) + "/.local";
        if (Status made = madeFolder(base); !made)
            return made.error();
        base += "/state";
    } else {
        return Error{"Neither XDG_STATE_HOME nor HOME is set: no place for Corvane's history"};
    }
    if (Status made = madeFolder(base); !made)
        return made.error();
    const std::string folder = base + "/corvane";
    if (Status made = madeFolder(folder); !made)
        return made.error();
    return folder;
}

std::string stateFolderDescription() {
    return "$XDG_STATE_HOME/corvane, or ~/.local/state/corvane";
}

Result<std::string> readStateFile(const std::string& hostPath, size_t limit) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::string();
        return systemError("Cannot open " + hostPath, errno);
    }
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{hostPath + " is no file"};
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    const uint64_t skipped = size > limit ? size - limit : 0;
    content.resize(static_cast<size_t>(size - skipped));
    size_t got = 0;
    while (got < content.size()) {
        const ssize_t read = ::pread(fd, content.data() + got, content.size() - got,
                                     static_cast<off_t>(skipped + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<size_t>(read);
    }
    ::close(fd);
    content.resize(got);
    return content;
}

Status replaceStateFile(const std::string& hostPath, const std::string& content) {
    return posix::replaceHostFile(hostPath, content, 0600, hostPath);
}

std::shared_ptr<void> holdStateFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return nullptr;
        }
    }
    // The lock goes with the descriptor.
    return {new int(fd), [](void* held) {
                auto* descriptor = static_cast<int*>(held);
                ::close(*descriptor);
                delete descriptor;
            }};
}

} // namespace platform
