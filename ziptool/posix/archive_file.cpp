// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_file.h"

#include "ziptool/native_file.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

// Builds an archive in a temporary file beside its target and swaps it in by rename, so a failure
// before that leaves the old archive whole. createTemporary opens and locks the file; commit gives
// it owner and mode, flushes and renames it, while discard deletes it. The lock marks a temporary
// as in use, which removeLeftovers tests before deleting one.
uint32_t ArchiveFile::newFileMode() {
    // umask can only be read by setting it, so the second call puts it back; a mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

uint64_t ArchiveFile::processId() {
    return static_cast<uint64_t>(::getpid());
}

void ArchiveFile::removeLeftovers() const {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_folder.c_str()), &::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.rfind(m_leftoverPrefix, 0) != 0)
            continue;
        const std::string path = m_folder + "/" + name;
        // A running writer holds its file; only an abandoned one is free.
        const NativeFile held(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (held.valid() && ::flock(static_cast<int>(held.get()), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
    }
}

platform::Result<NativeFile> ArchiveFile::createTemporary() const {
    const int fd = ::open(m_temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return platform::systemError("Cannot write beside " + m_shownName, errno);
    // The mode given to open counts only when it creates the file; fchmod also narrows one that
    // was already there.
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, 0600) != 0) {
        // Saved first, since close and unlink may overwrite errno.
        const int error = errno;
        ::close(fd);
        discard();
        return platform::systemError("Cannot write beside " + m_shownName, error);
    }
    return NativeFile(fd);
}

Committed ArchiveFile::commit(NativeFile file) const {
    const int fd = static_cast<int>(file.get());
    const std::string failure = "Cannot put the new archive in place of " + m_shownName;
    // The archive keeps its owner and mode: a private one stays private.
    struct stat old {};
    if (::stat(m_target.c_str(), &old) == 0) {
        // Owner before mode, as a change of owner can clear the set-ID bits. EPERM is let pass, so
        // an unprivileged run can still commit.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return {platform::systemError(failure, errno), {}};
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return {platform::systemError(failure, errno), {}};
    } else if (::fchmod(fd, static_cast<mode_t>(m_newFileMode)) != 0) {
        return {platform::systemError(failure, errno), {}};
    }
    // Flushed before the rename, or a crash could leave the name on data that never reached the
    // disk.
    if (::fsync(fd) != 0)
        return {platform::systemError(failure, errno), {}};
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return {platform::systemError(failure, errno), {}};
    // Flushing the folder makes the rename itself last; it has already happened, so a failure is
    // reported beside success.
    const NativeFile folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::fsync(static_cast<int>(folder.get())) != 0)
        return {platform::success(),
                platform::systemError("the new archive " + m_shownName +
                                          " is in place, but its folder could not be flushed",
                                      errno)
                    .text};
    return {platform::success(), {}};
}

void ArchiveFile::discard() const {
    ::unlink(m_temporary.c_str());
}

} // namespace ziptool
