// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/prefix.h"

#include "platform/win32/drive_entries.h"
#include "platform/win32/host_files.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <knownfolders.h>

// On Windows a prefix is an overlay over the machine: a drive with an entry in
// the prefix stands for the folder the entry names (or is hidden), every other
// drive is the machine's own. The machine itself is a prefix without entries.
namespace platform {

using win32::toUtf8;
using win32::toWide;

namespace {

size_t indexOf(char letter) {
    return static_cast<size_t>((letter & ~0x20) - 'A');
}

bool isLetter(char letter) {
    const char upper = static_cast<char>(letter & ~0x20);
    return upper >= 'A' && upper <= 'Z';
}

bool realDriveExists(char letter) {
    return (::GetLogicalDrives() >> indexOf(letter) & 1u) != 0;
}

std::optional<std::string> environmentVariable(const wchar_t* name) {
    const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), needed);
    if (length == 0 || length >= needed)
        return std::nullopt;
    value.resize(length);
    return toUtf8(value);
}

// The host path of a folder on a drive: its root and the components below it.
std::string joined(std::string root, const std::vector<std::string>& components) {
    for (const std::string& component : components) {
        if (!root.empty() && root.back() != '\\' && root.back() != '/')
            root += '\\';
        root += component;
    }
    return root;
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') &&
           path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

// Whether `folder` is `path` or holds it, letters compared regardless of case
// and either slash a separator.
bool holds(const std::string& folder, const std::string& path) {
    const std::wstring outer = toWide(withoutTrailingSeparators(folder));
    const std::wstring inner = toWide(path);
    if (outer.empty() || inner.size() < outer.size())
        return false;
    for (size_t i = 0; i < outer.size(); ++i) {
        const bool bothSeparators =
            (outer[i] == L'\\' || outer[i] == L'/') && (inner[i] == L'\\' || inner[i] == L'/');
        if (!bothSeparators &&
            ::CompareStringOrdinal(&outer[i], 1, &inner[i], 1, TRUE) != CSTR_EQUAL)
            return false;
    }
    return inner.size() == outer.size() || inner[outer.size()] == L'\\' ||
           inner[outer.size()] == L'/' || outer.back() == L'\\';
}

std::string backslashed(std::string text) {
    for (char& c : text)
        c = c == '/' ? '\\' : c;
    return text;
}

} // namespace

Result<Prefix> Prefix::openDefault() {
    if (const std::optional<std::string> named = environmentVariable(L"CORVANE_PREFIX");
        named && !named->empty())
        return openOrCreate(*named, processOwner());
    const std::string localData = win32::knownFolder(FOLDERID_LocalAppData);
    if (localData.empty())
        return Error{"Windows names no local application data folder for the Corvane settings"};
    // The machine itself: a prefix without drive entries, whose dosdevices folder
    // tells a child given this root that it is one already.
    const std::string root = localData + "\\Corvane";
    if (Status made = makeHostFolders(root + "\\dosdevices"); !made)
        return made.error();
    Prefix prefix(root);
    if (Status loaded = prefix.load(); !loaded)
        return loaded.error();
    return prefix;
}

Result<Prefix> Prefix::openDefaultWithTools() {
    Result<Prefix> prefix = openDefault();
    if (!prefix)
        return prefix;
    // Without the tool the program still runs and says the tools are missing.
    (void)installZipTool(prefix->root());
    return prefix;
}

bool Prefix::hasLayout(const std::string& root) {
    return win32::isHostFolder(root + "\\dosdevices");
}

Status Prefix::load() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::optional<std::string> entry = win32::readDriveEntry(m_root, letter);
        m_mapped[indexOf(letter)] = entry.has_value();
        m_targets[indexOf(letter)] = entry.value_or("");
    }
    if (const std::optional<char> recorded = win32::readSystemDrive(m_root)) {
        m_systemDrive = *recorded;
    } else if (!m_mapped[indexOf('C')]) {
        // The machine's own system drive, where no prefix stands in for it.
        wchar_t folder[MAX_PATH] = {};
        if (::GetSystemWindowsDirectoryW(folder, MAX_PATH) > 0 &&
            isLetter(static_cast<char>(folder[0])))
            m_systemDrive = static_cast<char>(folder[0] & ~0x20);
    }
    return success();
}

std::string Prefix::drivePath(char letter) const {
    const std::string& target = m_targets[indexOf(letter)];
    if (m_mapped[indexOf(letter)])
        return target;
    return std::string(1, static_cast<char>(letter & ~0x20)) + ":\\";
}

Status Prefix::setSystemDrive(char letter) {
    const char upper = static_cast<char>(letter & ~0x20);
    const std::string file = win32::systemDriveFile(m_root);
    if (Status written = win32::replaceHostFile(file, std::string(1, upper) + "\r\n", file);
        !written)
        return written;
    m_systemDrive = upper;
    return success();
}

Status Prefix::mapDrive(char letter, const std::string& hostFolder) {
    if (!isLetter(letter))
        return Error{"There is no drive " + std::string(1, letter) + ":"};
    if (Status written = win32::writeDriveEntry(m_root, letter, hostFolder); !written)
        return Error{"Cannot map drive " + std::string(1, letter) + ": to " + hostFolder + " (" +
                     written.error().text + ")"};
    m_mapped[indexOf(letter)] = true;
    m_targets[indexOf(letter)] = hostFolder;
    return success();
}

Status Prefix::unmapDrive(char letter) {
    if (!isLetter(letter))
        return success();
    // The machine's own drive of that letter would show again without an entry
    // that hides it.
    if (realDriveExists(letter)) {
        if (Status written = win32::writeDriveEntry(m_root, letter, ""); !written)
            return Error{"Cannot unmap drive " + std::string(1, letter) + " (" +
                         written.error().text + ")"};
        m_mapped[indexOf(letter)] = true;
        m_targets[indexOf(letter)].clear();
        return success();
    }
    const std::string entry = win32::driveEntryPath(m_root, letter);
    if (!::DeleteFileW(toWide(entry).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return win32::lastError("Cannot unmap drive " + std::string(1, letter));
    m_mapped[indexOf(letter)] = false;
    m_targets[indexOf(letter)].clear();
    return success();
}

bool Prefix::isMapped(char letter) const {
    if (!isLetter(letter))
        return false;
    if (m_mapped[indexOf(letter)])
        return !m_targets[indexOf(letter)].empty();
    return realDriveExists(letter);
}

std::optional<std::string> Prefix::exactHostPath(const WindowsPath& path) const {
    if (!isMapped(path.drive))
        return std::nullopt;
    return joined(drivePath(path.drive), path.components);
}

std::optional<std::string> Prefix::exactHostPath(std::string_view windowsPath) const {
    const std::optional<WindowsPath> parsed = parseWindowsPath(windowsPath);
    return parsed ? exactHostPath(*parsed) : std::nullopt;
}

// Windows matches letter case itself: the exact path is the one to use.
std::optional<std::string> Prefix::resolve(std::string_view windowsPath) const {
    return exactHostPath(windowsPath);
}

std::optional<std::string> Prefix::resolve(const WindowsPath& path) const {
    return exactHostPath(path);
}

std::string Prefix::windowsPath(const std::string& hostPath) const {
    // The deepest folder a drive stands for names the path (the lower letter on
    // a tie); a path no drive of the prefix holds is a path of the machine.
    size_t deepest = 0;
    char drive = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string& target = m_targets[indexOf(letter)];
        if (!m_mapped[indexOf(letter)] || target.empty() || !holds(target, hostPath))
            continue;
        const size_t depth = withoutTrailingSeparators(target).size();
        if (drive == 0 || depth > deepest) {
            deepest = depth;
            drive = letter;
        }
    }
    if (drive == 0)
        return hostPath;
    std::string rest = hostPath.substr(std::min(deepest, hostPath.size()));
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'))
        rest.erase(0, 1);
    return std::string(1, drive) + ":\\" + backslashed(rest);
}

Prefix::DialogPlaces Prefix::folderDialogPlaces(std::string_view login) const {
    // An empty start opens the dialog on the computer, which shows every drive.
    DialogPlaces places{"", {}};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (isMapped(letter) && win32::isHostFolder(drivePath(letter)))
            places.places.push_back(drivePath(letter));
    }
    if (login.empty())
        return places;
    // A prefix that stands in for the system drive has its own profiles; on the
    // machine, the user's Documents are where Windows keeps them.
    std::string documents;
    if (m_mapped[indexOf(m_systemDrive)])
        documents = resolve(std::string(1, m_systemDrive) + ":\\Users\\" + std::string(login) +
                            "\\Documents")
                        .value_or("");
    else
        documents = userDocumentsFolder();
    if (!documents.empty() && win32::isHostFolder(documents))
        places.places.push_back(documents);
    return places;
}

} // namespace platform
