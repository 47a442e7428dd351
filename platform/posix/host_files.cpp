// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/posix/host_files.h"

#include "platform/replacement_name.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// Replaces a host file in steps whose order matters: create a temporary exclusively, write and
// flush it, rename it over the target, then flush the folder. A failure up to the rename unlinks
// the temporary and leaves the old file in place; one after it is reported although the new
// content already stands there. The folder to flush is the path up to its last slash, "." for a
// bare name and "/" for a file directly under the root.
std::string folderOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

Status writeAll(int fd, std::string_view content) {
    // write may take less than it was given: after 4096 of 10000 bytes the view shrinks to the
    // remaining 5904.
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return Error{std::string(std::strerror(errno))};
        // Counted as a full disk, because retrying a write that makes no progress might never end.
        if (written == 0)
            return Error{std::string(std::strerror(ENOSPC))};
        content.remove_prefix(static_cast<size_t>(written));
    }
    return success();
}

// Has no destructor, so whoever receives it must close fd and rename or unlink path.
struct Temporary {
    int fd = -1;
    std::string path;
};

Result<Temporary> makeTemporary(const std::string& hostPath, mode_t mode) {
    int error = 0;
    for (int attempt = 0; attempt < kReplacementNamesTried; ++attempt) {
        std::string path =
            replacementName(hostPath, static_cast<unsigned long>(::getpid()), attempt);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return Temporary{fd, std::move(path)};
        error = errno;
        // Only a taken name is worth another attempt; other errors end the search at once.
        if (error != EEXIST)
            break;
    }
    return Error{std::string(std::strerror(error))};
}

} // namespace

Status replaceHostFile(const std::string& hostPath, std::string_view content, mode_t mode,
                       const std::string& shownPath) {
    Result<Temporary> made = makeTemporary(hostPath, mode);
    if (!made)
        return Error{"Cannot write " + shownPath + ": " + made.error().text};
    const Temporary temporary = std::move(made).value();
    Status written = writeAll(temporary.fd, content);
    // Flushed before the rename, or a crash could leave the final name on incomplete content.
    if (written && ::fsync(temporary.fd) != 0)
        written = Error{std::string(std::strerror(errno))};
    ::close(temporary.fd);
    if (!written) {
        ::unlink(temporary.path.c_str());
        return Error{"Cannot write " + shownPath + ": " + written.error().text};
    }
    if (::rename(temporary.path.c_str(), hostPath.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.path.c_str());
        return systemError("Cannot replace " + shownPath, error);
    }
    // The rename itself made durable.
    const std::string folder = folderOf(hostPath);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError("Cannot open " + folder, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 ? success() : systemError("Cannot flush " + folder, error);
}

} // namespace platform::posix
