// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/native_file.h"

#include "ziptool/disk/win32/file_time.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"

#include <algorithm>

namespace ziptool {

namespace {

HANDLE handleOf(const NativeFile& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

// One call moves at most this much: ReadFile and WriteFile count in 32 bits.
constexpr size_t largestCall = 1u << 30;

DWORD callSize(uint64_t left) {
    return static_cast<DWORD>(std::min<uint64_t>(left, largestCall));
}

OVERLAPPED at(uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openShared(const std::wstring& path, DWORD flags) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, flags,
                         nullptr);
}

} // namespace

void NativeFile::reset() {
    if (m_handle != none)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = none;
}

// Windows opens what a link leads to either way: a reparse point opened as
// itself holds no data to read.
NativeFile openForReading(const std::string& hostPath, Links /*links*/) {
    const std::wstring path = widePath(hostPath);
    HANDLE handle = openShared(path, FILE_ATTRIBUTE_NORMAL);
    // A folder opens only with backup semantics; opened, it is found to be no
    // file, as on POSIX, rather than refused.
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            handle = openShared(path, FILE_FLAG_BACKUP_SEMANTICS);
        else
            ::SetLastError(ERROR_ACCESS_DENIED);
    }
    return NativeFile(reinterpret_cast<NativeFile::Handle>(handle));
}

std::optional<FileStatus> statusOf(const NativeFile& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handleOf(file), &info))
        return std::nullopt;
    const bool regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                         ::GetFileType(handleOf(file)) == FILE_TYPE_DISK;
    return FileStatus{
        regular, (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
        unixSeconds(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

int readAccess(const std::string& hostPath) {
    // Windows cannot say without opening: rights, and other programs' sharing
    // modes, decide only there.
    const NativeFile file = openForReading(hostPath);
    return file.valid() ? 0 : static_cast<int>(::GetLastError());
}

int64_t readFully(const NativeFile& file, uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!::ReadFile(handleOf(file), buffer + done, callSize(size - done), &got, nullptr))
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<int64_t>(done);
}

int64_t readFullyAt(const NativeFile& file, uint8_t* buffer, size_t size, uint64_t offset,
                    size_t enough) {
    size_t done = 0;
    while (done < size && done < enough) {
        // The offset travels with the call, so threads sharing the handle never
        // meet at its file pointer.
        OVERLAPPED position = at(offset + done);
        DWORD got = 0;
        if (!::ReadFile(handleOf(file), buffer + done, callSize(size - done), &got, &position)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<int64_t>(done);
}

bool writeFullyAt(const NativeFile& file, const uint8_t* data, uint64_t length, uint64_t offset) {
    uint64_t done = 0;
    while (done < length) {
        OVERLAPPED position = at(offset + done);
        DWORD wrote = 0;
        if (!::WriteFile(handleOf(file), data + done, callSize(length - done), &wrote, &position))
            return false;
        done += wrote;
    }
    return true;
}

void startWriteback(const NativeFile&, uint64_t, uint64_t) {
    // Windows has no call to start writing a range out; its lazy writer does so
    // on its own, and the flush before the rename waits for the rest.
}

} // namespace ziptool
