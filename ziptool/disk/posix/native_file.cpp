// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/native_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

int fdOf(const NativeFile& file) {
    return static_cast<int>(file.get());
}

// Reads until size bytes are in (or at least enough), the file ends, or a read
// fails (-1); read(done) is one call for the bytes from done on.
template <typename Read> int64_t readUntil(size_t size, size_t enough, Read read) {
    size_t done = 0;
    while (done < size && done < enough) {
        const ssize_t got = read(done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

} // namespace

void NativeFile::reset() {
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
    m_handle = none;
}

// Never blocks: a FIFO or device put where a file was opens at once, and is
// then found to be no file.
NativeFile openForReading(const std::string& hostPath, Links links) {
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    return NativeFile(
        ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
}

std::optional<FileStatus> statusOf(const NativeFile& file) {
    struct stat info {};
    if (::fstat(fdOf(file), &info) != 0)
        return std::nullopt;
    return FileStatus{S_ISREG(info.st_mode), static_cast<uint64_t>(info.st_size),
                      static_cast<int64_t>(info.st_mtime)};
}

int readAccess(const std::string& hostPath) {
    if (::faccessat(AT_FDCWD, hostPath.c_str(), R_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

int64_t readFully(const NativeFile& file, uint8_t* buffer, size_t size) {
    return readUntil(size, size,
                     [&](size_t done) { return ::read(fdOf(file), buffer + done, size - done); });
}

int64_t readFullyAt(const NativeFile& file, uint8_t* buffer, size_t size, uint64_t offset,
                    size_t enough) {
    return readUntil(size, enough, [&](size_t done) {
        return ::pread(fdOf(file), buffer + done, size - done, static_cast<off_t>(offset + done));
    });
}

bool writeFullyAt(const NativeFile& file, const uint8_t* data, uint64_t length, uint64_t at) {
    uint64_t done = 0;
    while (done < length) {
        const ssize_t wrote =
            ::pwrite(fdOf(file), data + done, length - done, static_cast<off_t>(at + done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return false;
        done += static_cast<uint64_t>(wrote);
    }
    return true;
}

void startWriteback(const NativeFile& file, uint64_t from, uint64_t length) {
    ::sync_file_range(fdOf(file), static_cast<off_t>(from), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
}

} // namespace ziptool
