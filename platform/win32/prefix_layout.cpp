// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/prefix_layout.h"

#include "platform/win32/drive_entries.h"
#include "platform/win32/host_files.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <knownfolders.h>

#include <map>
#include <sstream>

namespace platform {

using win32::toUtf8;
using win32::toWide;

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Where the path's folders start: after "C:\", "\\server\share\" or "\\?\C:\".
size_t firstFolderAt(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.find(L'\\', 4) == std::wstring::npos ? path.size() : path.find(L'\\', 4) + 1;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        size_t at = path.find_first_of(L"\\/", 2);                               // after the server
        at = at == std::wstring::npos ? at : path.find_first_of(L"\\/", at + 1); // the share
        return at == std::wstring::npos ? path.size() : at + 1;
    }
    if (path.size() >= 2 && path[1] == L':')
        return path.size() > 2 && isSeparator(path[2]) ? 3 : 2;
    return 0;
}

// The folder of the running program, empty when the system cannot say.
std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return toUtf8(path.substr(0, path.find_last_of(L"\\/")));
}

// corvane-zip.exe beside the running program (an installed corvane), else this
// build's.
std::string zipToolPath() {
    for (const std::string& candidate :
         {programFolder() + "\\corvane-zip.exe", std::string(CORVANE_ZIP_TOOL_BUILT)}) {
        const std::optional<uint32_t> attributes = win32::hostAttributes(candidate);
        if (attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return candidate;
    }
    return {};
}

// The copies of the tool this code put in a prefix, each with the size and time
// of last change it had then: a file there that still has them is ours to
// renew; any other, a program the user put there, stays.
std::string copiesRecord(const std::string& root) {
    return root + "\\zip-tool-copies";
}

// "<size> <last change>" of a file; empty when there is none.
std::string fingerprint(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data))
        return {};
    const uint64_t size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    const uint64_t changed = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                             data.ftLastWriteTime.dwLowDateTime;
    return std::to_string(size) + " " + std::to_string(changed);
}

// Path and fingerprint of each copy made, one tab-separated pair a line.
std::map<std::string, std::string> readCopies(const std::string& root) {
    std::map<std::string, std::string> copies;
    const std::string record = copiesRecord(root);
    if (!win32::hostAttributes(record))
        return copies;
    Result<std::string> text = win32::readHostFile(record, record);
    std::istringstream lines(text ? std::move(text).value() : std::string());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const size_t tab = line.find('\t'); tab != std::string::npos)
            copies[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return copies;
}

// The folder behind the prefix's system drive; empty on the machine itself, where
// the system drive is the real one.
std::string systemDriveOverlay(const std::string& root) {
    return win32::readDriveEntry(root, win32::readSystemDrive(root).value_or('C')).value_or("");
}

} // namespace

std::string processLoginName() {
    std::wstring name(256, L'\0');
    auto length = static_cast<DWORD>(name.size());
    if (!::GetUserNameW(name.data(), &length)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
        name.resize(length);
        if (!::GetUserNameW(name.data(), &length))
            return {};
    }
    name.resize(length > 0 ? length - 1 : 0); // the count includes the NUL
    return toUtf8(name);
}

std::string userDocumentsFolder() {
    return win32::knownFolder(FOLDERID_Documents);
}

Status makeHostFolders(const std::string& hostPath) {
    const std::wstring path = toWide(hostPath);
    for (size_t at = firstFolderAt(path); at <= path.size(); ++at) {
        if (at < path.size() && !isSeparator(path[at]))
            continue;
        const std::wstring folder = path.substr(0, at);
        if (folder.empty() || isSeparator(folder.back()) || folder.back() == L':')
            continue;
        if (!::CreateDirectoryW(win32::widePath(toUtf8(folder)).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            return win32::lastError("Cannot create " + toUtf8(folder));
    }
    return success();
}

Status installZipTool(const std::string& root) {
    // The machine's own programs are never touched, so it needs no tool either.
    if (systemDriveOverlay(root).empty())
        return success();
    const std::string tool = zipToolPath();
    if (tool.empty())
        return Error{"corvane-zip is neither beside the program nor built"};
    return installZipTool(root, tool);
}

Status installZipTool(const std::string& root, const std::string& tool) {
    // Only a prefix that stands in for the system drive gets the tool: on the
    // machine itself, the programs installed there are the user's.
    const std::string systemDrive = systemDriveOverlay(root);
    if (systemDrive.empty())
        return success();
    const std::string folder = systemDrive + "\\Program Files\\WinZip";
    if (Status made = makeHostFolders(folder); !made)
        return made;
    std::map<std::string, std::string> copies = readCopies(root);
    const std::string wanted = fingerprint(tool);
    bool copied = false;
    for (const char* name : {"wzzip.exe", "winzip32.exe"}) {
        const std::string copy = folder + "\\" + name;
        const std::string present = fingerprint(copy);
        // CopyFileW keeps the time of last change: an up-to-date copy has the
        // tool's own fingerprint.
        if (!present.empty() && (present != copies[copy] || present == wanted))
            continue;
        if (!::CopyFileW(toWide(tool).c_str(), toWide(copy).c_str(), FALSE))
            return win32::lastError("Cannot copy " + tool + " to " + copy);
        copies[copy] = fingerprint(copy);
        copied = true;
    }
    if (!copied)
        return success();
    std::string record;
    for (const auto& [copy, print] : copies) {
        if (!print.empty())
            record += copy + "\t" + print + "\r\n";
    }
    return win32::replaceHostFile(copiesRecord(root), record, copiesRecord(root));
}

PrefixOwner processOwner() {
    return PrefixOwner{processLoginName(), userDocumentsFolder()};
}

Status createDefaultLayout(const std::string& root, const PrefixOwner& owner) {
    const std::string driveC = root + "\\drive_c";
    for (const std::string& folder :
         {driveC + "\\Windows", driveC + "\\Users\\Public", driveC + "\\Program Files"}) {
        if (Status made = makeHostFolders(folder); !made)
            return made;
    }
    // Windows profiles hold their own Documents: a folder, not a link to the
    // user's real one, which a test prefix leaves alone.
    if (!owner.login.empty()) {
        if (Status made = makeHostFolders(driveC + "\\Users\\" + owner.login + "\\Documents");
            !made)
            return made;
    }
    // The drive entry last: a prefix with one is complete.
    return win32::writeDriveEntry(root, 'C', driveC);
}

} // namespace platform
