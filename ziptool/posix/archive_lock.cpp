// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

int lockWaiting(int fd) {
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return result;
}

// The run that held the lock removes the file as it lets go; a lock taken on a
// file no longer at its name guards nothing.
bool stillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

platform::Result<std::unique_ptr<ArchiveLock>>
ArchiveLock::acquire(const ArchiveFile& file, Wait wait, const std::function<void()>& onWait) {
    const std::string failure = "Cannot lock " + file.shownName();
    bool told = false;
    for (;;) {
        const int fd = ::open(file.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return platform::systemError(failure, errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK || wait == Wait::No) {
                ::close(fd);
                if (error == EWOULDBLOCK)
                    return platform::Error{"another run is writing " + file.shownName()};
                return platform::systemError(failure, error);
            }
            if (!told && onWait)
                onWait();
            told = true;
            if (lockWaiting(fd) != 0) {
                const int waitError = errno;
                ::close(fd);
                return platform::systemError(failure, waitError);
            }
        }
        if (stillNamed(fd, file.lockFile()))
            return std::make_unique<ArchiveLock>(file, NativeFile(fd));
        ::close(fd);
    }
}

ArchiveLock::~ArchiveLock() {
    // Removed before it is let go, so that a waiting run finds it gone and
    // takes a fresh one.
    ::unlink(m_file.lockFile().c_str());
    m_held.reset();
}

} // namespace ziptool
