// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_file.h"

#include "ziptool/file_reading.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

// The file a link names, however many links lead there; the path itself when it
// is no link.
std::string followLinks(const std::string& path) {
    std::string current = path;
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
        current = next.front() == '/' ? next : current.substr(0, current.rfind('/') + 1) + next;
    }
    return current;
}

// The archive's name as the hidden names carry it. A name near the longest a
// folder takes is cut and given a hash of the whole, so that the hidden names,
// which are longer, still fit and still differ from archive to archive.
std::string stemOf(const std::string& name) {
    constexpr size_t longest = 200;
    if (name.size() <= longest)
        return name;
    uint64_t hash = 14695981039346656037u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, longest - 17) + "~" + hex;
}

mode_t usualNewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ArchiveFile::ArchiveFile(const std::string& target, std::string shownName)
    : m_target(followLinks(target)), m_shownName(std::move(shownName)),
      m_newFileMode(usualNewFileMode()) {
    const size_t slash = m_target.rfind('/');
    m_folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_target.substr(0, slash));
    const std::string stem = stemOf(m_target.substr(slash + 1));
    m_leftoverPrefix = "." + stem + ".corvane-tmp-";
    m_temporary = m_folder + "/" + m_leftoverPrefix + std::to_string(::getpid());
    m_lockFile = m_folder + "/." + stem + ".corvane-lock";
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
        const FileDescriptor held(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (held.valid() && ::flock(held.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
    }
}

platform::Result<int> ArchiveFile::createTemporary() const {
    const int fd = ::open(m_temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return platform::systemError("Cannot write beside " + m_shownName, errno);
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        discard();
        return platform::systemError("Cannot write beside " + m_shownName, error);
    }
    return fd;
}

Committed ArchiveFile::commit(int fd) const {
    FileDescriptor file(fd);
    const std::string failure = "Cannot put the new archive in place of " + m_shownName;
    // The archive keeps its owner and mode: a private one stays private.
    struct stat old {};
    if (::stat(m_target.c_str(), &old) == 0) {
        if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return {platform::systemError(failure, errno), {}};
        if (::fchmod(file.get(), old.st_mode & 07777) != 0)
            return {platform::systemError(failure, errno), {}};
    } else if (::fchmod(file.get(), m_newFileMode) != 0) {
        return {platform::systemError(failure, errno), {}};
    }
    if (::fsync(file.get()) != 0)
        return {platform::systemError(failure, errno), {}};
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return {platform::systemError(failure, errno), {}};
    const FileDescriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::fsync(folder.get()) != 0)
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
