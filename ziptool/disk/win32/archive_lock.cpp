// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/archive_lock.h"

#include "platform/win32/unique_handle.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"

#include <optional>

namespace ziptool {

namespace {

// A lock file whose last run has let go of it stays "delete pending", and cannot
// be opened, until every handle to it is closed; the runs that waited on it
// close theirs at once. Tried again for a while before it counts as a failure.
constexpr int openAttempts = 200;
constexpr DWORD openPause = 10; // milliseconds

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The claim is one byte far past the end of any file a user keeps under the
// lock file's name: Windows' locks are mandatory, and a locked byte of the
// user's content would be one that no program could read while a run lasts.
constexpr DWORD claimOffsetHigh = 0x7FFFFFFF;

HANDLE handleOf(const NativeFile& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

NativeFile adopt(HANDLE file) {
    return NativeFile(file == INVALID_HANDLE_VALUE ? -1
                                                   : reinterpret_cast<NativeFile::Handle>(file));
}

// The run's own lock file: the system deletes it as the last handle closes,
// however the run ends. The lock needs no more access than reading.
NativeFile createLockFile(const std::wstring& path) {
    return adopt(::CreateFileW(
        path.c_str(), GENERIC_READ | DELETE, shareAll, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// One that stands already: another run's, or a file of the user's that happens
// to have its name, which is locked but never written or deleted. A link
// planted there is opened as itself, never followed.
NativeFile openLockFile(const std::wstring& path) {
    return adopt(::CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

NativeFile createOrOpen(const std::wstring& path) {
    for (int attempt = 1;; ++attempt) {
        NativeFile file = createLockFile(path);
        if (!file.valid() && ::GetLastError() == ERROR_FILE_EXISTS)
            file = openLockFile(path);
        if (file.valid())
            return file;
        // Gone between the two calls: made again. Pending deletion: waited for.
        const DWORD error = ::GetLastError();
        const bool passing = error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED;
        if (!passing || attempt == openAttempts)
            return NativeFile();
        ::Sleep(openPause);
    }
}

bool lock(const NativeFile& file, DWORD flags) {
    OVERLAPPED claim{};
    claim.OffsetHigh = claimOffsetHigh;
    return ::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &claim) != 0;
}

std::optional<BY_HANDLE_FILE_INFORMATION> identity(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return std::nullopt;
    return info;
}

// The run that made the lock file has it deleted as it lets go; a lock taken
// on a file no longer at its name guards nothing.
bool stillNamed(const NativeFile& held, const std::wstring& path) {
    const platform::win32::KernelHandle named(::CreateFileW(
        path.c_str(), 0, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!named.valid())
        return false;
    const std::optional<BY_HANDLE_FILE_INFORMATION> ours = identity(handleOf(held));
    const std::optional<BY_HANDLE_FILE_INFORMATION> theirs = identity(named.get());
    return ours && theirs && ours->dwVolumeSerialNumber == theirs->dwVolumeSerialNumber &&
           ours->nFileIndexHigh == theirs->nFileIndexHigh &&
           ours->nFileIndexLow == theirs->nFileIndexLow;
}

} // namespace

platform::Result<std::unique_ptr<ArchiveLock>>
ArchiveLock::acquire(const ArchivePlace& place, Wait wait, const std::function<void()>& onWait) {
    const std::string failure = "Cannot lock " + place.shownName();
    const std::wstring path = widePath(place.lockFile());
    bool told = false;
    for (;;) {
        NativeFile held = createOrOpen(path);
        if (!held.valid())
            return systemFailure(failure, lastSystemError());
        if (!lock(held, LOCKFILE_FAIL_IMMEDIATELY)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
                return systemFailure(failure, static_cast<SystemCode>(error));
            if (wait == Wait::No)
                return platform::Error{"another run is writing " + place.shownName()};
            if (!told && onWait)
                onWait();
            told = true;
            if (!lock(held, 0))
                return systemFailure(failure, lastSystemError());
        }
        if (stillNamed(held, path))
            return std::make_unique<ArchiveLock>(std::move(held));
    }
}

ArchiveLock::~ArchiveLock() {
    // Closing lets go of the lock; a lock file this run made goes with it.
    m_held.reset();
}

} // namespace ziptool
