// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/archive_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

// The claim is a lock on the archive itself, so that it needs no file of its
// own and nothing of it outlives the run. While there is no archive yet, the
// claim is a lock on its folder: the run that makes the archive holds it until
// the archive has its name.
struct Claim {
    int fd = -1;
    bool onArchive = true;
};

// Opening blocks on nothing (a FIFO put at the zip path) and follows no link
// put there since the path was resolved.
int openClaim(const std::string& target, const std::string& folder, Claim& claim) {
    claim.onArchive = true;
    claim.fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (claim.fd >= 0 || errno != ENOENT)
        return claim.fd < 0 ? errno : 0;
    claim.onArchive = false;
    claim.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return claim.fd < 0 ? errno : 0;
}

int lockWaiting(int fd) {
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return result;
}

// A lock taken on an archive that another run has since replaced guards
// nothing; one taken on the folder guards only while there is still no archive.
bool stillGuards(const Claim& claim, const std::string& target) {
    struct stat held {};
    struct stat named {};
    if (!claim.onArchive)
        return ::lstat(target.c_str(), &named) != 0 && errno == ENOENT;
    return ::fstat(claim.fd, &held) == 0 && ::lstat(target.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// What is no archive (a folder, a FIFO) needs no claim: the run fails on it.
bool needsNoClaim(const Claim& claim) {
    struct stat info {};
    return claim.onArchive && ::fstat(claim.fd, &info) == 0 && !S_ISREG(info.st_mode);
}

// NFS locks a file only through a descriptor open for writing, and a folder
// not at all; mounted without locks, nothing. Where no claim can be had, two
// runs still cannot lose an archive: a new one never replaces one that
// appeared meanwhile, and a replacement is whole.
bool cannotLock(int error) {
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP;
}

// Takes the lock without waiting: 0, or the system's reason. Where NFS refuses
// it on the archive open for reading, the archive is opened for writing to ask
// again; nothing is written. Only then: closing a file open for writing tells
// every program that watches the folder that it changed.
int lockAtOnce(Claim& claim, const std::string& target) {
    if (::flock(claim.fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno != EBADF || !claim.onArchive)
        return errno;
    const int writable =
        ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (writable < 0)
        return EBADF;
    ::close(claim.fd);
    claim.fd = writable;
    return ::flock(claim.fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

} // namespace

platform::Result<std::unique_ptr<ArchiveLock>>
ArchiveLock::acquire(const ArchivePlace& place, Wait wait, const std::function<void()>& onWait) {
    const std::string failure = "Cannot lock " + place.shownName();
    bool told = false;
    for (;;) {
        Claim claim;
        if (const int error = openClaim(place.target(), place.folder(), claim); error != 0)
            return platform::systemError(failure, error);
        if (needsNoClaim(claim)) {
            ::close(claim.fd);
            return std::make_unique<ArchiveLock>(NativeFile());
        }
        const int error = lockAtOnce(claim, place.target());
        NativeFile held(claim.fd);
        if (error != 0) {
            if (cannotLock(error))
                return std::make_unique<ArchiveLock>(NativeFile());
            if (error != EWOULDBLOCK)
                return platform::systemError(failure, error);
            if (wait == Wait::No)
                return platform::Error{"another run is writing " + place.shownName()};
            if (!told && onWait)
                onWait();
            told = true;
            if (lockWaiting(claim.fd) != 0)
                return platform::systemError(failure, errno);
        }
        if (stillGuards(claim, place.target()))
            return std::make_unique<ArchiveLock>(std::move(held));
    }
}

// Closing lets go of the lock; there is no file to remove.
ArchiveLock::~ArchiveLock() = default;

} // namespace ziptool
