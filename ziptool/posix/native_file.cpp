// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/file_reading.h"

#include <cerrno>
#include <unistd.h>

namespace ziptool {

// Closes descriptors and reads through short reads and interrupted calls. Both read loops return
// -1 on an error, even after some bytes arrived, and a smaller count at the file's end.
void FileDescriptor::reset() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

ssize_t readFully(int fd, uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

ssize_t preadFully(int fd, uint8_t* buffer, size_t size, uint64_t offset, size_t enough) {
    size_t done = 0;
    // Stops once enough bytes are there, though each call asks for all that still fits: with size
    // 100 and enough 10, a first read of 60 returns 60.
    while (done < size && done < enough) {
        const ssize_t got =
            ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace ziptool
