// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_lock.h"

#include "ziptool/system_error.h"
#include "ziptool/win32/wide.h"
#include "ziptool/win32/windows_api.h"

#include <optional>

namespace ziptool {

namespace {

// A lock file another run has just deleted stays "delete pending", and cannot be
// opened, until every handle to it is closed; the runs that waited on it close
// theirs at once. Tried again for a while before it counts as a failure.
constexpr int openAttempts = 200;
constexpr DWORD openPause = 10; // milliseconds

// FileDispositionInfoEx, which the headers name only for a later Windows than
// the one the program is built for; older systems refuse it, and the plain
// disposition is used instead.
constexpr auto dispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

HANDLE handleOf(const NativeFile& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

NativeFile openLockFile(const std::wstring& path) {
    for (int attempt = 1;; ++attempt) {
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return NativeFile(reinterpret_cast<NativeFile::Handle>(file));
        if (::GetLastError() != ERROR_ACCESS_DENIED || attempt == openAttempts)
            return NativeFile();
        ::Sleep(openPause);
    }
}

// The whole claim is the file's first byte.
bool lock(const NativeFile& file, DWORD flags) {
    OVERLAPPED first{};
    return ::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &first) != 0;
}

std::optional<BY_HANDLE_FILE_INFORMATION> identity(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return std::nullopt;
    return info;
}

// The run that held the lock deletes the file as it lets go; a lock taken on a
// file no longer at its name guards nothing.
bool stillNamed(const NativeFile& held, const std::wstring& path) {
    HANDLE named =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    const std::optional<BY_HANDLE_FILE_INFORMATION> ours = identity(handleOf(held));
    const std::optional<BY_HANDLE_FILE_INFORMATION> theirs = identity(named);
    ::CloseHandle(named);
    return ours && theirs && ours->dwVolumeSerialNumber == theirs->dwVolumeSerialNumber &&
           ours->nFileIndexHigh == theirs->nFileIndexHigh &&
           ours->nFileIndexLow == theirs->nFileIndexLow;
}

} // namespace

platform::Result<std::unique_ptr<ArchiveLock>>
ArchiveLock::acquire(const ArchiveFile& file, Wait wait, const std::function<void()>& onWait) {
    const std::string failure = "Cannot lock " + file.shownName();
    const std::wstring path = widePath(file.lockFile());
    bool told = false;
    for (;;) {
        NativeFile held = openLockFile(path);
        if (!held.valid())
            return systemFailure(failure, lastSystemError());
        if (!lock(held, LOCKFILE_FAIL_IMMEDIATELY)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
                return systemFailure(failure, static_cast<SystemCode>(error));
            if (wait == Wait::No)
                return platform::Error{"another run is writing " + file.shownName()};
            if (!told && onWait)
                onWait();
            told = true;
            if (!lock(held, 0))
                return systemFailure(failure, lastSystemError());
        }
        if (stillNamed(held, path))
            return std::make_unique<ArchiveLock>(file, std::move(held));
    }
}

ArchiveLock::~ArchiveLock() {
    // Deleted before it is let go, so that a waiting run finds it gone and takes
    // a fresh one. POSIX semantics take the name away at once where the file
    // system offers them; elsewhere it goes with the last handle.
    FILE_DISPOSITION_INFO_EX posix{};
    posix.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
    if (!::SetFileInformationByHandle(handleOf(m_held), dispositionEx, &posix, sizeof posix)) {
        FILE_DISPOSITION_INFO plain{};
        plain.DeleteFile = TRUE;
        ::SetFileInformationByHandle(handleOf(m_held), FileDispositionInfo, &plain, sizeof plain);
    }
    m_held.reset(); // closing lets go of the lock
}

} // namespace ziptool
