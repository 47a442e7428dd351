// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/state_file.h"

#include "platform/replacement_name.h"
#include "platform/win32/host_files.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#include <windows.h>

#include <knownfolders.h>

namespace platform {

using win32::FindFileHandle;
using win32::KernelHandle;

// Keeps a small per-user state file under the local application data folder: finds or makes the
// folder, reads the end of a file, replaces a file whole, and clears replacement files whose
// writing process has ended. Nothing is cached in memory between calls; runs coordinate through a
// named mutex. The reading, replacing and clearing functions do not take that mutex themselves, so
// a caller whose read and replace must not interleave with another run's keeps the result of
// holdStateFolder alive across both.
Result<std::string> stateFolder() {
    const std::string local = win32::knownFolder(FOLDERID_LocalAppData);
    if (local.empty())
        return Error{"Windows names no local application data folder for Corvane's history"};
    const std::string folder = local + "\\Corvane";
    if (!::CreateDirectoryW(win32::widePath(folder).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return win32::lastError("Cannot make " + folder);
    return folder;
}

std::string stateFolderDescription() {
    return "%LOCALAPPDATA%\\Corvane";
}

Result<std::string> readStateFile(const std::string& hostPath, size_t limit) {
    // Sharing delete access as well lets another run rename or delete the file while this handle
    // is open. The reparse flag opens a link itself rather than its target, so the attribute check
    // below can reject it.
    const KernelHandle file(::CreateFileW(win32::widePath(hostPath).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
    if (!file.valid()) {
        // Taken at once, since later calls, even those building the message, may overwrite the
        // thread's last error.
        const DWORD code = ::GetLastError();
        // A missing file or folder is the normal first run and reads as empty content, not as an
        // error.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return std::string();
        return win32::windowsError("Cannot open " + hostPath, code);
    }
    LARGE_INTEGER size{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        !::GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return Error{hostPath + " is no file"};
    const auto whole = static_cast<unsigned long long>(size.QuadPart);
    LARGE_INTEGER skipped{};
    // Keeps the last limit bytes: with 1000 bytes and a limit of 300, skipped is 700 and 300 are
    // read; with 200 bytes nothing is skipped. The cut goes by bytes, so the result can begin in
    // the middle of a line.
    skipped.QuadPart = static_cast<LONGLONG>(whole > limit ? whole - limit : 0);
    if (!::SetFilePointerEx(file.get(), skipped, nullptr, FILE_BEGIN))
        return win32::lastError("Cannot read " + hostPath);
    std::string content(
        static_cast<size_t>(whole - static_cast<unsigned long long>(skipped.QuadPart)), '\0');
    DWORD got = 0;
    if (!content.empty() &&
        !::ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &got, nullptr))
        return win32::lastError("Cannot read " + hostPath);
    // Fewer bytes arrive if the file shrank after its size was taken; this drops the unfilled
    // NULs.
    content.resize(got);
    return content;
}

Status replaceStateFile(const std::string& hostPath, const std::string& content) {
    return win32::replaceHostFile(hostPath, content, hostPath);
}

namespace {

// Any doubt counts as still running: a process that exists but may not be opened gives another
// error, hence false. An ended process can still be opened while someone holds a handle to it, so
// its exit code is checked too.
bool runIsGone(unsigned long processId) {
    const KernelHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
    if (!process.valid())
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    return ::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE;
}

// Deleted through a handle of its own, opened on the name itself (never
// through a link), once it shows to be a plain file.
void removePlainFile(const std::wstring& path) {
    const KernelHandle file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return;
    FILE_DISPOSITION_INFO disposition{};
    // Only marks the file; it goes once the handles to it are closed, ours at the end of this
    // function.
    disposition.DeleteFile = TRUE;
    (void)::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                       sizeof disposition);
}

} // namespace

// In the user's own local application data folder, which other users cannot
// write to: a file there is this user's.
void removeLeftReplacements(const std::string& hostPath) {
    const size_t separator = hostPath.find_last_of("\\/");
    if (separator == std::string::npos)
        return;
    const std::wstring folder = win32::widePath(hostPath.substr(0, separator));
    const std::string fileName = hostPath.substr(separator + 1);
    // For a file named "history" this matches "history.corvane-new-*". The pattern only narrows
    // the search; replacementOwner decides whether a name counts and which process it belongs to.
    const std::wstring pattern = folder + L"\\" + win32::toWide(fileName) + L".corvane-new-*";
    WIN32_FIND_DATAW found{};
    const FindFileHandle search(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                                   FindExSearchNameMatch, nullptr, 0));
    if (!search.valid())
        return;
    // The search call has already filled found with the first match, so the body runs before
    // FindNextFileW.
    do {
        const std::optional<unsigned long> owner =
            replacementOwner(win32::toUtf8(found.cFileName), fileName);
        if (owner && runIsGone(*owner))
            removePlainFile(folder + L"\\" + found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
}

// The mutex is held until the last copy of the returned pointer goes. That must happen on the
// thread that called this, because Windows lets only the owning thread release a mutex. Null means
// the lock was not obtained.
std::shared_ptr<void> holdStateFolder(const std::string& /*folder*/) {
    // One user's runs share one session's namespace.
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\Corvane-state");
    if (mutex == nullptr)
        return nullptr;
    // Waits without a time limit. WAIT_ABANDONED also grants ownership: the previous holder ended
    // without releasing it.
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return nullptr;
    }
    return {mutex, [](void* held) {
                ::ReleaseMutex(held);
                ::CloseHandle(held);
            }};
}

} // namespace platform
