// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/archive_place.h"

#include "platform/win32/unique_handle.h"
#include "ziptool/disk/host_path.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"

#include <cstring>
#include <vector>

namespace ziptool {

namespace {

// Another program (a virus scanner, an indexer, a viewer) may hold the old
// archive for a moment; the rename is tried again for about a second.
constexpr int renameAttempts = 10;
constexpr DWORD renamePause = 100; // milliseconds

// A name taken by a file or folder of someone else's gives way to the next one.
constexpr unsigned nameAttempts = 10;

// The old archive's attributes that describe the file rather than its content;
// read-only is not among them: a read-only archive is not replaced.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE handleOf(const NativeFile& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// A file whose disposition says "delete" goes when its last handle closes, by
// the system's hand, however the process ends.
bool setDeleteOnClose(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

// Renamed through its own handle, the file never stands under a name that no
// handle of ours holds: there is no moment in which a second program could take
// the name's place between a close and a rename.
bool renameThrough(HANDLE file, const std::wstring& target, bool replace) {
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    return ::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                        static_cast<DWORD>(buffer.size())) != 0;
}

// Puts the temporary file in the target's place. It is undeletable only for the
// rename itself: while another program holds the archive and the rename waits,
// a kill still leaves nothing behind. A kill in that moment leaves a file of
// the temporary's shape, which the next run's clean-up removes; the mark cannot
// stay through the rename, or the archive in place would go with the handle.
DWORD putInPlace(HANDLE file, const std::wstring& target, bool creating, bool readOnly) {
    for (int attempt = 1;; ++attempt) {
        if (!setDeleteOnClose(file, false))
            return ::GetLastError();
        if (renameThrough(file, target, !creating))
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (!setDeleteOnClose(file, true))
            return error; // the caller's discard deletes it by name
        if (creating || readOnly || !heldByAnother(error) || attempt == renameAttempts)
            return error;
        ::Sleep(renamePause);
    }
}

// A partly written archive starts as one; a run killed before its first write
// leaves an empty file. Anything else under such a name is someone's own.
bool looksLikeOurs(HANDLE file) {
    char start[2] = {};
    DWORD got = 0;
    if (!::ReadFile(file, start, sizeof start, &got, nullptr))
        return false;
    return got == 0 || (got == sizeof start && start[0] == 'P' && start[1] == 'K');
}

// Deletes a leftover through a handle that shares nothing: a running writer's
// file, or one another program has open, cannot be opened so, and what is
// checked is what goes. A link is opened as itself, and is no leftover. Its
// owner is not asked: what an administrator makes belongs to the Administrators
// group, and the folder's ACL already decides who may delete there.
void removeLeftover(const std::wstring& path) {
    const platform::win32::KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0,
                                                           nullptr, OPEN_EXISTING,
                                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid())
        return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return;
    if (looksLikeOurs(file.get()))
        setDeleteOnClose(file.get(), true);
}

} // namespace

void TemporaryArchive::discard() {
    if (m_file.valid()) {
        // commit clears the disposition only around its rename; set again, it
        // makes sure that closing deletes the file.
        const bool deleting = setDeleteOnClose(handleOf(m_file), true);
        m_file.reset();
        // Without the disposition the file outlives its handle: it goes by name.
        if (!deleting && !m_name.empty())
            ::DeleteFileW(widePath(m_name).c_str());
    }
    m_name.clear();
}

uint32_t ArchivePlace::newFileAccess() {
    return 0; // Windows files have attributes instead; their ACL comes from their folder
}

uint64_t ArchivePlace::processId() {
    return ::GetCurrentProcessId();
}

std::vector<std::string> ArchivePlace::ownFiles() const {
    return {m_target, m_lockFile};
}

void ArchivePlace::removeLeftovers() const {
    WIN32_FIND_DATAW found{};
    const platform::win32::FindFileHandle search(
        ::FindFirstFileExW(widePath(joinHostPath(m_folder, "*")).c_str(), FindExInfoBasic, &found,
                           FindExSearchNameMatch, nullptr, 0));
    if (!search.valid())
        return;
    do {
        const std::string name = platform::win32::toUtf8(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && temporaryName(name))
            removeLeftover(widePath(joinHostPath(m_folder, name)));
    } while (::FindNextFileW(search.get(), &found));
}

platform::Result<TemporaryArchive> ArchivePlace::createTemporary() const {
    // Shared with no one: no other program opens it while it is written, and a
    // later run's clean-up sees that it is held. Its ACL is the folder's, as
    // the archive's will be. A link planted at its name is opened as itself,
    // and so found to exist.
    for (unsigned attempt = 0;; ++attempt) {
        const std::string name = temporaryPath(attempt);
        HANDLE file = ::CreateFileW(widePath(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A folder, or a file pending deletion, refuses with "access denied".
            const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ACCESS_DENIED;
            if (taken && attempt + 1 < nameAttempts)
                continue;
            return systemFailure("Cannot write beside " + m_shownName,
                                 static_cast<SystemCode>(error));
        }
        TemporaryArchive temporary(NativeFile(reinterpret_cast<NativeFile::Handle>(file)), name);
        if (!setDeleteOnClose(file, true))
            return systemFailure("Cannot write beside " + m_shownName, lastSystemError());
        return temporary;
    }
}

Committed ArchivePlace::commit(TemporaryArchive temporary, bool creating) const {
    const std::string failure = "Cannot put the new archive in place of " + m_shownName;
    const std::wstring target = widePath(m_target);
    // The new content is not yet backed up: the archive bit is set, as on any
    // file written.
    const DWORD old = ::GetFileAttributesW(target.c_str());
    const bool replacing = old != INVALID_FILE_ATTRIBUTES;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = (replacing ? old & keptAttributes : 0) | FILE_ATTRIBUTE_ARCHIVE;
    const HANDLE handle = handleOf(temporary.file());
    if (!::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic))
        return {systemFailure(failure, lastSystemError()), {}};
    if (!::FlushFileBuffers(handle))
        return {systemFailure(failure, lastSystemError()), {}};
    const bool readOnly = replacing && (old & FILE_ATTRIBUTE_READONLY) != 0;
    const DWORD error = putInPlace(handle, target, creating, readOnly);
    if (error != ERROR_SUCCESS)
        return {systemFailure(failure, static_cast<SystemCode>(error)), {}};
    temporary.keep();
    return {platform::success(), {}};
}

} // namespace ziptool
