// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ziptool {

// An open file, closed when it goes. It keeps the system's own handle as a
// number (a file descriptor on POSIX, a HANDLE on Windows; -1 is "none" on both),
// so that holding one costs no allocation; only posix/ and win32/ look inside.
class NativeFile {
public:
    using Handle = std::intptr_t;

    NativeFile() = default;
    explicit NativeFile(Handle handle) : m_handle(handle) {}
    NativeFile(NativeFile&& other) noexcept : m_handle(std::exchange(other.m_handle, none)) {}
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    NativeFile& operator=(NativeFile&& other) noexcept {
        reset();
        m_handle = std::exchange(other.m_handle, none);
        return *this;
    }
    ~NativeFile() { reset(); }

    Handle get() const { return m_handle; }
    bool valid() const { return m_handle != none; }
    void reset();

private:
    static constexpr Handle none = -1;
    Handle m_handle = none;
};

// What the tool needs to know of an open file.
struct FileStatus {
    bool regular = false; // a file, not a folder or a device
    uint64_t size = 0;
    int64_t mtime = 0; // seconds since 1970
};

// Opens a file for reading, shared with every other reader and writer, without
// ever blocking (a FIFO or device opens at once, and statusOf says it is no file); invalid on
// a failure (lastSystemError tells).
// With Links::Refuse a link at the path is not followed (POSIX): a file the
// scan found as a file, swapped for a link to a device or /proc since, is not
// opened.
enum class Links { Follow, Refuse };
NativeFile openForReading(const std::string& hostPath, Links links = Links::Follow);
std::optional<FileStatus> statusOf(const NativeFile& file);
// Whether opening would let this process read the file: 0, or the system's reason.
int readAccess(const std::string& hostPath);

// Read until size bytes are in or the file ends, however the system hands them
// over: short reads and interruptions (legal on network and FUSE file systems)
// are no end of file. -1 on an error (lastSystemError tells).
int64_t readFully(const NativeFile& file, uint8_t* buffer, size_t size);
// The same at an offset, leaving the file's position alone, so that threads may
// share a file. With `enough`, a read that has brought at least that much ends
// the reading early: a file read one byte past its expected end costs one call.
int64_t readFullyAt(const NativeFile& file, uint8_t* buffer, size_t size, uint64_t offset,
                    size_t enough = SIZE_MAX);
// Writes all of data at an offset; false on an error (lastSystemError tells).
bool writeFullyAt(const NativeFile& file, const uint8_t* data, uint64_t length, uint64_t at);
// Starts writing a range of the file out to the disk without waiting for it,
// where the system offers that; the final flush then finds little to do.
void startWriteback(const NativeFile& file, uint64_t from, uint64_t length);

} // namespace ziptool
