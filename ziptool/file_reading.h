// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <utility>

namespace ziptool {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset();

private:
    int m_fd = -1;
};

// Read until size bytes are in or the file ends, however the system hands them
// over: short reads and interruptions (legal on network and FUSE file systems)
// are no end of file. -1 on an error (errno tells).
ssize_t readFully(int fd, uint8_t* buffer, size_t size);
// With `enough`, a read that has brought at least that much ends the reading
// early: a file read one byte past its expected end costs one call.
ssize_t preadFully(int fd, uint8_t* buffer, size_t size, uint64_t offset, size_t enough = SIZE_MAX);

} // namespace ziptool
