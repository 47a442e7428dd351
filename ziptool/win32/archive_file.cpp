// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_file.h"

#include "ziptool/host_path.h"
#include "ziptool/system_error.h"
#include "ziptool/win32/wide.h"
#include "ziptool/win32/windows_api.h"

namespace ziptool {

namespace {

// Another program (a virus scanner, an indexer, a viewer) may hold the old
// archive for a moment; the rename is tried again for about a second.
constexpr int renameAttempts = 10;
constexpr DWORD renamePause = 100; // milliseconds

// The old archive's attributes that describe the file rather than its content;
// read-only is not among them: a read-only archive is not replaced.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

} // namespace

uint32_t ArchiveFile::newFileMode() {
    return 0; // Windows files have attributes instead; their ACL comes from their folder
}

uint64_t ArchiveFile::processId() {
    return ::GetCurrentProcessId();
}

void ArchiveFile::removeLeftovers() const {
    WIN32_FIND_DATAW found{};
    HANDLE search =
        ::FindFirstFileExW(widePath(joinHostPath(m_folder, m_leftoverPrefix + "*")).c_str(),
                           FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = narrow(found.cFileName);
        if (name.rfind(m_leftoverPrefix, 0) != 0)
            continue; // matched by its short name only
        // A running writer holds its file without sharing its deletion; only an
        // abandoned one can be deleted.
        ::DeleteFileW(widePath(joinHostPath(m_folder, name)).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

platform::Result<NativeFile> ArchiveFile::createTemporary() const {
    // Not shared for writing or deletion: no one else changes it, and a later
    // run sees that it is held. Its ACL is the folder's, as the archive's will be.
    HANDLE file =
        ::CreateFileW(widePath(m_temporary).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return systemFailure("Cannot write beside " + m_shownName, lastSystemError());
    return NativeFile(reinterpret_cast<NativeFile::Handle>(file));
}

Committed ArchiveFile::commit(NativeFile file) const {
    const std::string failure = "Cannot put the new archive in place of " + m_shownName;
    const std::wstring target = widePath(m_target);
    // The new content is not yet backed up: the archive bit is set, as on any
    // file written.
    const DWORD old = ::GetFileAttributesW(target.c_str());
    const bool replacing = old != INVALID_FILE_ATTRIBUTES;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = (replacing ? old & keptAttributes : 0) | FILE_ATTRIBUTE_ARCHIVE;
    const HANDLE handle = reinterpret_cast<HANDLE>(file.get());
    if (!::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic))
        return {systemFailure(failure, lastSystemError()), {}};
    if (!::FlushFileBuffers(handle))
        return {systemFailure(failure, lastSystemError()), {}};
    // Renamed once closed: the handle shares no deletion, which a rename needs.
    file.reset();
    const std::wstring temporary = widePath(m_temporary);
    const bool readOnly = replacing && (old & FILE_ATTRIBUTE_READONLY) != 0;
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {platform::success(), {}};
        const DWORD error = ::GetLastError();
        if (readOnly || !heldByAnother(error) || attempt == renameAttempts)
            return {systemFailure(failure, static_cast<SystemCode>(error)), {}};
        ::Sleep(renamePause);
    }
}

void ArchiveFile::discard() const {
    ::DeleteFileW(widePath(m_temporary).c_str());
}

} // namespace ziptool
