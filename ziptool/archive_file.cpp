// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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

platform::Status syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return platform::systemError("Cannot open " + path, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return result == 0 ? platform::success() : platform::systemError("Cannot flush " + path, error);
}

} // namespace

ArchiveFile::ArchiveFile(const std::string& target) : m_target(followLinks(target)) {
    const size_t slash = m_target.rfind('/');
    m_folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_target.substr(0, slash));
    m_prefix = "." + m_target.substr(slash + 1) + ".corvane-tmp-";
    m_temporary = m_folder + "/" + m_prefix + std::to_string(::getpid());
}

void ArchiveFile::removeLeftovers() const {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_folder.c_str()), &::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.rfind(m_prefix, 0) == 0)
            ::unlink((m_folder + "/" + name).c_str());
    }
}

platform::Status ArchiveFile::commit() const {
    if (platform::Status synced = syncPath(m_temporary, O_RDONLY); !synced)
        return synced;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return platform::systemError("Cannot put the new archive in place of " + m_target, errno);
    return syncPath(m_folder, O_RDONLY | O_DIRECTORY);
}

void ArchiveFile::discard() const {
    ::unlink(m_temporary.c_str());
}

} // namespace ziptool
