// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/target_folder.h"

#include "platform/win32/unique_handle.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"
#include "ziptool/extract/restored_name.h"

namespace ziptool {

namespace {

// Restores entries by full path, since the Win32 calls used here take paths rather than names
// relative to a folder handle. What keeps those paths steady is m_handle, opened without
// FILE_SHARE_DELETE, so the folder cannot be renamed or removed while its TargetFolder lives.
// Files being written share nothing, which serves as their lock: removeLeftovers fails to open
// them and passes on. The same lock means a file must be flushed and closed before rename can put
// it in place.
HANDLE handleOf(const NativeFile& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

std::string below(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

FILETIME fileTimeOf(EntryTime time) {
    // FILETIME counts steps of 100 ns from 1601, while EntryTime counts from 1970; this is the
    // distance between them. One second and 500 ns give 10000000 + 5 + from1601.
    constexpr int64_t from1601 = 116444736000000000;
    const auto ticks =
        static_cast<uint64_t>(time.seconds * 10000000 + time.nanoseconds / 100 + from1601);
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(ticks);
    result.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return result;
}

// A folder is held open without FILE_SHARE_DELETE while entries are written
// into it: no one can move it away and put a junction in its place meanwhile.
HANDLE openFolder(const std::string& path, DWORD access) {
    // Backup semantics are what lets CreateFileW open a folder at all. With
    // FILE_FLAG_OPEN_REPARSE_POINT a junction is opened as itself instead of its target, so that
    // isPlainFolder can see it and refuse it.
    return ::CreateFileW(widePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Asks the open handle, not the path, so the answer is about the very folder that is held. A
// failed query counts as not plain.
bool isPlainFolder(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(handle, &info) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

} // namespace

platform::Result<TargetFolder> TargetFolder::open(const std::string& hostPath) {
    if (::CreateDirectoryW(widePath(hostPath).c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return systemFailure("Cannot make the folder " + hostPath, lastSystemError());
    return openRoot(hostPath);
}

platform::Result<TargetFolder> TargetFolder::again() const {
    // The path still leads to this folder because m_handle keeps it from being moved or deleted,
    // so openRoot's following of junctions does not matter for the folder itself.
    return openRoot(m_path);
}

platform::Result<TargetFolder> TargetFolder::openRoot(const std::string& hostPath) {
    // The folder the user named may be reached through junctions of theirs;
    // below it, none is followed.
    HANDLE handle =
        ::CreateFileW(widePath(hostPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return systemFailure("Cannot open the folder " + hostPath, lastSystemError());
    return TargetFolder(NativeFile(reinterpret_cast<NativeFile::Handle>(handle)), hostPath);
}

platform::Result<TargetFolder> TargetFolder::folder(const std::string& name, Make make) const {
    const std::string path = below(m_path, name);
    // ERROR_ALREADY_EXISTS also comes for a file or a junction at the name; the check after
    // opening sorts those out.
    if (make == Make::Yes && ::CreateDirectoryW(widePath(path).c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return systemFailure("Cannot make the folder " + path, lastSystemError());
    HANDLE handle = openFolder(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE)
        return systemFailure("Cannot open the folder " + path, lastSystemError());
    // Owned before it is checked, so that the handle is closed on the error return too.
    NativeFile held(reinterpret_cast<NativeFile::Handle>(handle));
    if (!isPlainFolder(handle))
        return platform::Error{path + " is a link or no folder"};
    return TargetFolder(std::move(held), path);
}

TargetFolder::Existing TargetFolder::look(const std::string& name) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // This call reports on a link itself, not on its target. Any failure, not just a missing name,
    // reads as None.
    if (::GetFileAttributesExW(widePath(below(m_path, name)).c_str(), GetFileExInfoStandard,
                               &data) == 0)
        return {};
    Existing existing;
    // Tested first, as a junction carries the directory attribute as well and would otherwise pass
    // for a folder.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        existing.kind = Existing::Kind::Other;
    else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        existing.kind = Existing::Kind::Folder;
    else
        existing.kind = Existing::Kind::File;
    // The halves are joined in 64 bits: a high part of 1 and a low part of 5 make 4294967301.
    existing.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    constexpr int64_t from1601 = 116444736000000000;
    const auto ticks = static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                            data.ftLastWriteTime.dwLowDateTime) -
                       from1601;
    // Rounds down before 1970 too, where plain division would round towards zero: half a second
    // before it, -5000000 ticks, gives -(14999999 / 10000000) = -1, not 0.
    existing.mtime = ticks >= 0 ? ticks / 10000000 : -((-ticks + 9999999) / 10000000);
    return existing;
}

platform::Result<NativeFile> TargetFolder::createFile(const std::string& name) const {
    const std::string path = below(m_path, name);
    // CREATE_NEW fails when anything stands at the name. The share mode of 0 holds the file from
    // the moment it exists, so there is no gap in which a sweep could take it and no second check
    // is needed.
    HANDLE handle =
        ::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return systemFailure("Cannot make " + path, lastSystemError());
    return NativeFile(reinterpret_cast<NativeFile::Handle>(handle));
}

// Deleted through a handle that shares nothing: a running extraction's file,
// or one another program has open, cannot be opened so, and what is checked is
// what goes. A link is opened as itself, and is no leftover. Its owner is not
// asked: the folder's ACL already decides who may delete there.
void TargetFolder::removeLeftovers() const {
    WIN32_FIND_DATAW found{};
    const platform::win32::FindFileHandle search(
        ::FindFirstFileExW(widePath(below(m_path, "*")).c_str(), FindExInfoBasic, &found,
                           FindExSearchNameMatch, nullptr, 0));
    if (!search.valid())
        return;
    // FindFirstFileExW has already filled `found` with the first entry, so the body runs before
    // the search moves on.
    do {
        const std::string name = platform::win32::toUtf8(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !isTemporaryName(name))
            continue;
        // DELETE access is needed to mark the file for deletion below. If a run still has it open,
        // the open fails and the file is kept.
        const platform::win32::KernelHandle file(
            ::CreateFileW(widePath(below(m_path, name)).c_str(), GENERIC_READ | DELETE, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        // The attributes are asked again from the handle, as the name may lead to something else
        // than when the search listed it.
        if (!file.valid() || ::GetFileInformationByHandle(file.get(), &info) == 0 ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0)
            continue;
        // This only marks the file; it goes when `file` closes at the end of this turn of the
        // loop. A failure is passed over, and the leftover stays for a later sweep.
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                     sizeof disposition);
    } while (::FindNextFileW(search.get(), &found));
}

// Windows makes no file without a name that could be given one later.
NativeFile TargetFolder::createNameless() const {
    return NativeFile();
}

platform::Result<bool> TargetFolder::nameFile(const NativeFile& /*file*/,
                                              const std::string& to) const {
    // An error rather than false, as false would mean that the name is taken. createNameless gives
    // no file that could be named here.
    return platform::Error{"Cannot put " + below(m_path, to) + " in place"};
}

NativeFile TargetFolder::openFile(const std::string& name) const {
    // Shares everything, deletion included, so that reading an existing file does not stop other
    // programs from changing, renaming or deleting it. A link is opened as itself, so its target
    // is not read.
    HANDLE handle = ::CreateFileW(widePath(below(m_path, name)).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    return NativeFile(reinterpret_cast<NativeFile::Handle>(handle));
}

platform::Result<bool> TargetFolder::rename(const std::string& from, const std::string& to,
                                            Replace replace) const {
    // MOVEFILE_COPY_ALLOWED is not set, so this is a rename or a failure, never a copy. A `from`
    // made by createFile must be closed first, as its handle shares no deletion and a rename needs
    // that.
    const DWORD flags = replace == Replace::Yes ? MOVEFILE_REPLACE_EXISTING : 0;
    if (::MoveFileExW(widePath(below(m_path, from)).c_str(), widePath(below(m_path, to)).c_str(),
                      flags) != 0)
        return true;
    const DWORD code = ::GetLastError();
    // With Replace::Yes these codes are failures like any other, since the caller asked for the
    // standing file to go.
    if (replace == Replace::No && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS))
        return false;
    return systemFailure("Cannot put " + below(m_path, to) + " in place",
                         static_cast<SystemCode>(code));
}

void TargetFolder::remove(const std::string& name) const {
    ::DeleteFileW(widePath(below(m_path, name)).c_str());
}

platform::Status TargetFolder::makeLink(const std::string& name,
                                        const std::string& /*target*/) const {
    // Making a symbolic link takes a privilege most Windows users lack.
    return platform::Error{"links are not restored on Windows: " + below(m_path, name)};
}

bool TargetFolder::setFolderTime(const std::string& name, EntryTime time) const {
    // Asks for no more than the right to write attributes, which is all SetFileTime needs.
    HANDLE handle = openFolder(below(m_path, name), FILE_WRITE_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const NativeFile held(reinterpret_cast<NativeFile::Handle>(handle));
    const FILETIME written = fileTimeOf(time);
    // The time is set only after the handle proves to be a real folder, so a junction at the name
    // keeps its own. The null pointers leave creation and access times as they are.
    return isPlainFolder(handle) && ::SetFileTime(handle, nullptr, nullptr, &written) != 0;
}

std::optional<uint64_t> TargetFolder::freeBytes() const {
    ULARGE_INTEGER available{};
    // The first figure is what this user may still use, which a quota can make smaller than the
    // free space of the disk.
    if (::GetDiskFreeSpaceExW(widePath(m_path).c_str(), &available, nullptr, nullptr) == 0)
        return std::nullopt;
    return available.QuadPart;
}

void TargetFolder::setFolderMode(const std::string& /*name*/,
                                 std::optional<uint32_t> /*mode*/) const {}

void TargetFolder::setAttributes(const std::string& name, uint8_t dosAttributes) const {
    // The MS-DOS bits have the same values as the Windows ones, so a mask is enough: 0x21 leaves
    // 0x01, read-only, and 0x20 leaves 0 and changes nothing. A read-only file can no longer be
    // opened for writing, so this belongs after everything else done to the file.
    const DWORD kept = dosAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    if (kept != 0)
        ::SetFileAttributesW(widePath(below(m_path, name)).c_str(), kept);
}

SystemCode TargetFolder::syncAll() const {
    // Windows has no flush of a whole volume for a user: each file is flushed
    // before it is put in place.
    return 0;
}

bool setFileTime(const NativeFile& file, EntryTime time) {
    // Only the last-write time is given. Later writes would move it again, so the contents must be
    // complete by then.
    const FILETIME written = fileTimeOf(time);
    return ::SetFileTime(handleOf(file), nullptr, nullptr, &written) != 0;
}

bool setFileMode(const NativeFile& /*file*/, std::optional<uint32_t> /*mode*/) {
    return true; // the file carries its folder's ACL
}

bool renamedWhileOpen() {
    // createFile's handle shares no deletion, so the caller has to close the file before calling
    // rename.
    return false;
}

bool flushFile(const NativeFile& file) {
    // Needs a handle open for writing, as createFile's is, and must come before that handle is
    // closed. With syncAll doing nothing here, this is the step that makes the contents durable.
    return ::FlushFileBuffers(handleOf(file)) != 0;
}

} // namespace ziptool
