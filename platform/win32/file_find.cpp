// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_find.h"

#include "platform/win32/find_search.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

namespace platform {

namespace {

using namespace find_entries;
using win32::toUtf8;
using win32::widePath;

// Which folder the path is, after any links and junctions on the way: the same
// folder reached by two paths has one identity, which is what stops a walk
// going round a junction that leads back up. 0/0 when Windows cannot say.
FileIdentity folderIdentity(const std::string& hostFolder) {
    const win32::KernelHandle folder(
        ::CreateFileW(widePath(hostFolder).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ::BY_HANDLE_FILE_INFORMATION information{};
    if (!folder.valid() || !::GetFileInformationByHandle(folder.get(), &information))
        return FileIdentity{};
    return FileIdentity{information.dwVolumeSerialNumber,
                        static_cast<uint64_t>(information.nFileIndexHigh) << 32 |
                            information.nFileIndexLow};
}

// A link or junction whose target is gone: Windows lists it, the walk leaves it
// out as it does on other systems. Only reparse points pay for the question,
// and never a file that is not on this computer: the open would fetch it.
bool isBrokenLink(const std::string& hostFolder, const std::string& name, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || isOnlineOnly(attributes))
        return false;
    const std::wstring path = widePath(hostFolder + "\\" + name);
    const win32::KernelHandle target(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !target.valid();
}

// Our entry for Windows' entry; false for one the search does not report.
bool convert(const FindHandle::Search& search, const ::WIN32_FIND_DATAW& raw,
             WIN32_FIND_DATA& data) {
    const std::wstring_view wideName = raw.cFileName;
    if (wideName == L"." || wideName == L"..")
        return false; // reported in their place, and not at a drive root
    const std::string name = toUtf8(wideName);
    if (!search.pattern.matches(name) ||
        isBrokenLink(search.hostFolder, name, raw.dwFileAttributes))
        return false;
    data = WIN32_FIND_DATA{};
    // Windows' attribute bits are the ones FileAttribute names.
    data.dwFileAttributes = raw.dwFileAttributes;
    data.nFileSizeHigh = raw.nFileSizeHigh;
    data.nFileSizeLow = raw.nFileSizeLow;
    setName(data, name);
    return true;
}

// The next entry Windows has for the search that it reports; false at the end.
bool nextFromWindows(FindHandle::Search& search, WIN32_FIND_DATA& data) {
    ::WIN32_FIND_DATAW raw{};
    while (search.find.valid() && ::FindNextFileW(search.find.get(), &raw)) {
        if (convert(search, raw, data))
            return true;
    }
    search.find.reset();
    return false;
}

// A name without wildcards is looked up by Windows alone, which costs one entry
// rather than the folder's listing; any other pattern lists the folder and
// matches here, by the same rules on every system.
std::string_view windowsPattern(std::string_view pattern) {
    if (hasWildcards(pattern) || pattern == "." || pattern == "..")
        return "*";
    return pattern;
}

// The search of hostFolder, its first entry in data; invalid when the folder
// cannot be listed or lists nothing that matches.
FindHandle openSearch(const FileFind& find, std::string hostFolder, std::string_view pattern,
                      bool driveRoot, WIN32_FIND_DATA& data) {
    std::string searchText = hostFolder;
    if (!searchText.empty() && searchText.back() != '\\' && searchText.back() != '/')
        searchText += '\\';
    const std::wstring searchPath = widePath(searchText.append(windowsPattern(pattern)));

    FindHandle::SearchPtr search = FindHandle::makeSearch();
    search->pattern = Wildcard(pattern);
    search->hostFolder = std::move(hostFolder);
    search->dotsPending = driveRoot ? 0 : 2;
    ::WIN32_FIND_DATAW raw{};
    search->find.reset(::FindFirstFileExW(searchPath.c_str(), FindExInfoBasic, &raw,
                                          FindExSearchNameMatch, nullptr,
                                          FIND_FIRST_EX_LARGE_FETCH));
    if (!search->find.valid() && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return FindHandle(); // no such folder, or not one that can be listed
    search->folder = folderIdentity(search->hostFolder);
    if (search->find.valid()) {
        WIN32_FIND_DATA first;
        if (convert(*search, raw, first) || nextFromWindows(*search, first))
            search->held = first;
    }
    FindHandle handle(std::move(search));
    if (!find.FindNext(handle, data))
        return FindHandle();
    return handle;
}

} // namespace

void FindHandle::EndSearch::operator()(Search* search) const noexcept {
    delete search;
}

FileIdentity FindHandle::folderIdentity() const {
    return m_search ? m_search->folder : FileIdentity{};
}

// Every FindDetail is the same call here: Windows lists sizes and attributes
// with the names at no extra cost.
FindHandle FileFind::openFolder(const WindowsPath& folder, std::string host,
                                std::string_view pattern, FindDetail, WIN32_FIND_DATA& data) const {
    return openSearch(*this, std::move(host), pattern, folder.isDriveRoot(), data);
}

FindHandle FileFind::openBelow(const FindHandle::Search& parent, const std::string& name,
                               std::string_view pattern, FindDetail, WIN32_FIND_DATA& data) const {
    const std::string& above = parent.hostFolder;
    const bool separated = !above.empty() && (above.back() == '\\' || above.back() == '/');
    return openSearch(*this, above + (separated ? "" : "\\") + name, pattern, false, data);
}

bool FileFind::nextListed(FindHandle::Search& search, WIN32_FIND_DATA& data) const {
    if (nextDots(search.dotsPending, search.pattern, search.folder, data))
        return true;
    if (search.held) {
        data = *search.held;
        search.held.reset();
        return true;
    }
    return nextFromWindows(search, data);
}

} // namespace platform
