// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/archive_place.h"

#include "ziptool/disk/host_path.h"
#include "ziptool/disk/native_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

int fdOf(const NativeFile& file) {
    return static_cast<int>(file.get());
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open as fd, and not a link or another
// file put there since.
bool stillNames(const std::string& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && sameFile(named, open);
}

// A file without a name is linked in through /proc, which needs no privilege
// (linkat's AT_EMPTY_PATH does).
std::string procPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool nameless(int fd) {
    return ::access(procPath(fd).c_str(), F_OK) == 0;
}

// A temporary archive of a dead run: an empty file, or one that starts as every
// archive the tool writes does.
bool looksWritten(int fd) {
    std::array<uint8_t, 4> head{};
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    return got == 0 || (got == 4 && head[0] == 'P' && head[1] == 'K' &&
                        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)));
}

// Whether the file at path is a dead run's temporary archive: a plain file of
// this user's, no link, and no running writer's (which holds it locked).
bool deadRunsLeftover(const std::string& path) {
    const NativeFile held(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    return held.valid() && ::fstat(fdOf(held), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && ::flock(fdOf(held), LOCK_EX | LOCK_NB) == 0 &&
           looksWritten(fdOf(held)) && stillNames(path, fdOf(held));
}

// A user may not give a file away, nor to a group of which they are no member;
// an owner no user namespace here maps is as far out of reach.
bool notPermitted(int error) {
    return error == EPERM || error == EINVAL;
}

platform::Error commitFailure(const std::string& shownName, int error) {
    return platform::systemError("Cannot put the new archive in place of " + shownName, error);
}

// Puts a file at the target only if nothing stands there: a file that appeared
// since the run began is someone's, and stays.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a hard link refuses an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(from.c_str());
    return 0;
}

} // namespace

uint32_t ArchivePlace::newFileAccess() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

uint64_t ArchivePlace::processId() {
    return static_cast<uint64_t>(::getpid());
}

std::vector<std::string> ArchivePlace::ownFiles() const {
    return {m_target}; // two runs take turns through locks on the archive itself
}

void TemporaryArchive::discard() {
    if (!m_name.empty() && m_file.valid() && stillNames(m_name, fdOf(m_file)))
        ::unlink(m_name.c_str());
    m_name.clear();
    m_file.reset();
}

void ArchivePlace::removeLeftovers() const {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_folder.c_str()), &::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!temporaryName(name))
            continue;
        const std::string path = joinHostPath(m_folder, name);
        if (deadRunsLeftover(path))
            ::unlink(path.c_str());
    }
}

platform::Result<TemporaryArchive> ArchivePlace::createTemporary() const {
    const std::string failure = "Cannot write beside " + m_shownName;
    // Locked, so that no other run's sweep takes it for a dead run's once it
    // has a name.
    // A file system without locks (NFS mounted without them) has no sweeps to
    // fear either: no other run can tell a dead run's file there.
    const auto made = [&](int fd, std::string name) -> platform::Result<TemporaryArchive> {
        TemporaryArchive temporary(NativeFile(fd), std::move(name));
        if ((::flock(fd, LOCK_EX) != 0 && errno != ENOLCK) || ::fchmod(fd, 0600) != 0)
            return platform::systemError(failure, errno);
        return temporary;
    };
    const int anonymous =
        ::open(m_folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(0600));
    if (anonymous >= 0) {
        if (nameless(anonymous))
            return made(anonymous, {});
        ::close(anonymous); // no /proc to link it in through
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return platform::systemError(failure, errno);
    }
    // A file system without nameless files: a hidden name, never one that exists.
    for (unsigned attempt = 0;; ++attempt) {
        const std::string path = temporaryPath(attempt);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(0600));
        if (fd >= 0) {
            // Another run's sweep may take the new, empty file before it is
            // locked: then it is made again under the next name.
            platform::Result<TemporaryArchive> temporary = made(fd, path);
            if (!temporary || stillNames(path, fd))
                return temporary;
            continue;
        }
        if (errno != EEXIST || attempt == 100)
            return platform::systemError(failure, errno);
    }
}

Committed ArchivePlace::commit(TemporaryArchive temporary, bool creating) const {
    const int fd = fdOf(temporary.file());
    Committed committed;
    // The archive keeps its owner and mode: a private one stays private. Where
    // its owner cannot be kept, its group is; where neither can, no one but the
    // new owner may read it.
    struct stat old {};
    if (!creating && ::stat(m_target.c_str(), &old) == 0) {
        mode_t mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            if (!notPermitted(errno))
                return {commitFailure(m_shownName, errno), {}};
            if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
                if (!notPermitted(errno))
                    return {commitFailure(m_shownName, errno), {}};
                if ((mode & 077) != 0)
                    committed.warnings.push_back("the new archive " + m_shownName +
                                                 " could not keep its group: it is readable by "
                                                 "its owner alone");
                mode &= ~static_cast<mode_t>(077);
            }
        }
        if (::fchmod(fd, mode) != 0)
            return {commitFailure(m_shownName, errno), {}};
    } else if (::fchmod(fd, static_cast<mode_t>(m_newFileAccess)) != 0) {
        return {commitFailure(m_shownName, errno), {}};
    }
    if (::fsync(fd) != 0)
        return {commitFailure(m_shownName, errno), {}};
    if (temporary.name().empty()) {
        // A new archive gets its name at once; a replacement first gets a hidden
        // one, since a link cannot replace a file.
        if (creating) {
            if (::linkat(AT_FDCWD, procPath(fd).c_str(), AT_FDCWD, m_target.c_str(),
                         AT_SYMLINK_FOLLOW) != 0)
                return {commitFailure(m_shownName, errno), {}};
            temporary.keep();
        } else {
            for (unsigned attempt = 0; temporary.name().empty(); ++attempt) {
                const std::string path = temporaryPath(attempt);
                if (::linkat(AT_FDCWD, procPath(fd).c_str(), AT_FDCWD, path.c_str(),
                             AT_SYMLINK_FOLLOW) == 0)
                    temporary.setName(path);
                else if (errno != EEXIST || attempt == 100)
                    return {commitFailure(m_shownName, errno), {}};
            }
        }
    }
    if (temporary.valid()) {
        const int renamed = creating ? renameWithoutReplacing(temporary.name(), m_target)
                                     : ::rename(temporary.name().c_str(), m_target.c_str());
        if (renamed != 0)
            return {commitFailure(m_shownName, errno), {}};
        temporary.keep();
    }
    const NativeFile folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::fsync(fdOf(folder)) != 0)
        committed.warnings.push_back(
            platform::systemError("the new archive " + m_shownName +
                                      " is in place, but its folder could not be flushed",
                                  errno)
                .text);
    return committed;
}

} // namespace ziptool
