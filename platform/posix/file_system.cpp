// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_system.h"

#include "platform/posix/host_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Turns each Windows path into a host path through the prefix and then asks or changes the host
// system with plain POSIX calls. A path that does not parse or whose drive is not mapped resolves
// to nothing: the queries answer that with false or no value, while the operations that return a
// Status or Result report noSuchDrive. The text writer differs, as it already holds its host path
// and puts its collected content on disk in one replacement when closed.
int statKind(const std::optional<std::string>& host) {
    struct stat info {};
    // 0 serves as "nothing there", since the type bits of a real entry are not zero. stat follows
    // links, so a link to a missing target counts as absent.
    if (!host || ::stat(host->c_str(), &info) != 0)
        return 0;
    return static_cast<int>(info.st_mode & S_IFMT);
}

} // namespace

Status TextWriter::Close() {
    return posix::replaceHostFile(m_hostPath, m_content, 0644, m_windowsPath);
}

bool FileSystem::FolderExists(std::string_view path) const {
    return statKind(m_prefix.resolve(path)) == S_IFDIR;
}

bool FileSystem::FileExists(std::string_view path) const {
    // Whatever exists and is no folder passes as a file, devices and pipes included.
    const int kind = statKind(m_prefix.resolve(path));
    return kind != 0 && kind != S_IFDIR;
}

std::optional<int64_t> FileSystem::LastWritten(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    struct stat status {};
    if (!host || ::stat(host->c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<int64_t>(status.st_mtime);
}

Status FileSystem::CreateFolder(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    // mkdir makes the last component only: a missing parent or a name already taken is an error.
    if (::mkdir(host->c_str(), 0755) != 0)
        return systemError("Cannot create the folder " + std::string(path), errno);
    return success();
}

Status FileSystem::CreateEmptyFile(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    // O_TRUNC empties a file that already exists instead of failing.
    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return systemError("Cannot create " + std::string(path), errno);
    ::close(fd);
    return success();
}

Result<TextReader> FileSystem::OpenTextFile(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemError("Cannot open " + std::string(path), errno);
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return systemError("Cannot read " + std::string(path), error);
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return TextReader(std::move(content));
}

} // namespace platform
