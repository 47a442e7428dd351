// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/prefix.h"

#include "platform/case_fold.h"
#include "platform/posix/accounts.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Translates between Windows paths and host paths for a root folder whose dosdevices folder holds
// one link per drive. load fills the m_mapped table from those links, mapDrive and unmapDrive
// change link and table together, and the lookups consult the table before building a path. Going
// to the host, resolve takes the exact spelling first and then searches without regard to case;
// going back, windowsPath compares device and inode numbers while climbing towards the root. Bit
// 0x20 is the case of an ASCII letter: cleared for table indexes, set for link names.
constexpr const char* systemDriveFile = "/system-drive";

bool exists(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0;
}

// The entry of a host folder whose name equals `name` regardless of letter case.
std::optional<std::string> findIgnoringCase(const std::string& folder, const std::string& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return std::nullopt;
    const std::u32string wanted = foldCase(name);
    // The first match in readdir's order wins, and that order is unspecified: with both "Readme"
    // and "README" present, a search for "readme" may give either.
    while (const dirent* entry = ::readdir(dir.get())) {
        if (foldCase(entry->d_name) == wanted)
            return std::string(entry->d_name);
    }
    return std::nullopt;
}

} // namespace

Result<Prefix> Prefix::openDefault() {
    if (const char* named = std::getenv("CORVANE_PREFIX"); named != nullptr && *named != '\0')
        return openOrCreate(named, processOwner());
    std::string dataHome;
    // A relative XDG_DATA_HOME is passed over and HOME is used instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        dataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr)
        dataHome = std::string(home) + "/.local/share";
    else
        return Error{"Neither XDG_DATA_HOME nor HOME is set: no place for the Corvane prefix"};
    return openOrCreate(dataHome + "/corvane", processOwner());
}

Result<Prefix> Prefix::openDefaultWithTools() {
    Result<Prefix> prefix = openDefault();
    if (!prefix)
        return prefix;
    // Without the tool the program still runs and says the tools are missing;
    // without the other accounts it offers only the profiles it has.
    (void)installZipTool(prefix->root());
    (void)updateUserProfiles(prefix->root(), processOwner(), machineAccounts());
    return prefix;
}

bool Prefix::hasLayout(const std::string& root) {
    return exists(root + "/dosdevices");
}

Status Prefix::load() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        struct stat info {};
        // lstat looks at the link itself, so a drive stays mapped while its target is missing, as
        // with a disk that is not mounted.
        m_mapped[static_cast<size_t>(letter - 'A')] =
            ::lstat(drivePath(letter).c_str(), &info) == 0;
    }
    std::ifstream setting(m_root + systemDriveFile);
    std::string letter;
    // With no readable setting, m_systemDrive keeps the value it had. Only the first character
    // counts: "c:" gives 'C' (0x63 becomes 0x43).
    if (setting >> letter && !letter.empty())
        m_systemDrive = static_cast<char>(letter[0] & ~0x20);
    return success();
}

std::string Prefix::drivePath(char letter) const {
    // 'C' (0x43) becomes 'c' (0x63), so either case names the link "c:".
    const char lower = static_cast<char>(letter | 0x20);
    return m_root + "/dosdevices/" + lower + ":";
}

Status Prefix::setSystemDrive(char letter) {
    std::ofstream setting(m_root + systemDriveFile, std::ios::trunc);
    setting << static_cast<char>(letter & ~0x20) << '\n';
    if (!setting)
        return systemError("Cannot write " + m_root + systemDriveFile, errno);
    m_systemDrive = static_cast<char>(letter & ~0x20);
    return success();
}

Status Prefix::mapDrive(char letter, const std::string& hostFolder) {
    // symlink does not replace an existing name, so a former link for this drive has to go first.
    const std::string link = drivePath(letter);
    ::unlink(link.c_str());
    if (::symlink(hostFolder.c_str(), link.c_str()) != 0)
        return systemError("Cannot map drive " + std::string(1, letter) + ": to " + hostFolder,
                           errno);
    // Expects an ASCII letter: 'd' and 'D' both give index 3.
    m_mapped[static_cast<size_t>((letter & ~0x20) - 'A')] = true;
    return success();
}

Status Prefix::unmapDrive(char letter) {
    // A link that is already gone counts as unmapped, so a second call succeeds.
    if (::unlink(drivePath(letter).c_str()) != 0 && errno != ENOENT)
        return systemError("Cannot unmap drive " + std::string(1, letter), errno);
    m_mapped[static_cast<size_t>((letter & ~0x20) - 'A')] = false;
    return success();
}

bool Prefix::isMapped(char letter) const {
    // The range check takes care of characters that are no letters: '1' gives 17 - 65 = -48 and
    // '{' gives 91 - 65 = 26, both outside the table.
    const int index = (letter & ~0x20) - 'A';
    return index >= 0 && index < 26 && m_mapped[static_cast<size_t>(index)];
}

// Joins the components as spelled without looking at the disk beyond the table: C:\Users\Bob
// becomes dosdevices/c:/Users/Bob under the root, whether or not it exists.
std::optional<std::string> Prefix::exactHostPath(const WindowsPath& path) const {
    if (!isMapped(path.drive))
        return std::nullopt;
    std::string host = drivePath(path.drive);
    for (const std::string& component : path.components) {
        host += '/';
        host += component;
    }
    return host;
}

std::optional<std::string> Prefix::exactHostPath(std::string_view windowsPath) const {
    const std::optional<WindowsPath> parsed = parseWindowsPath(windowsPath);
    return parsed ? exactHostPath(*parsed) : std::nullopt;
}

std::optional<std::string> Prefix::resolve(std::string_view windowsPath) const {
    const std::optional<WindowsPath> parsed = parseWindowsPath(windowsPath);
    return parsed ? resolve(*parsed) : std::nullopt;
}

// A value does not mean that the path exists, only that its drive is mapped; callers must still
// test or handle a failed open.
std::optional<std::string> Prefix::resolve(const WindowsPath& path) const {
    std::optional<std::string> exact = exactHostPath(path);
    if (!exact || exists(*exact))
        return exact;
    std::string host = drivePath(path.drive);
    bool found = true;
    for (const std::string& component : path.components) {
        // Each component keeps its spelling if that exists, and otherwise takes the one found on
        // disk. With Users/Bob on disk, C:\USERS\bob\New.txt becomes c:/Users/Bob/New.txt.
        if (found && !exists(host + '/' + component)) {
            const std::optional<std::string> actual = findIgnoringCase(host, component);
            // After the first miss the remaining components are appended as given, since nothing
            // below a missing folder can be looked up. This lets new files land in existing
            // folders.
            found = actual.has_value();
            host += '/';
            host += found ? *actual : component;
            continue;
        }
        host += '/';
        host += component;
    }
    return host;
}

namespace {

// Tells whether two paths reach the same folder, whatever links lie between. The inode number
// alone is unique only within one device.
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode;
    }
};

std::optional<Identity> identityOf(const std::string& hostPath) {
    struct stat info {};
    // The climb in windowsPath cuts "/srv" down to "", which stands for the host's root. stat
    // follows links, so a drive's link yields the identity of its target.
    if (::stat(hostPath.empty() ? "/" : hostPath.c_str(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

std::string backslashed(std::string text) {
    for (char& c : text)
        c = c == '/' ? '\\' : c;
    return text;
}

// A folder the prefix knows a Windows path for: a drive's root ("D:") or the
// folder behind a profile's Documents link ("C:\Users\alice\Documents").
struct KnownFolder {
    Identity identity;
    std::string windowsPath;
    // "D:" alone needs a closing backslash to name the root; a Documents path does not.
    bool driveRoot;
};

} // namespace

// Expects an absolute path, as the climb ends only once cutting at slashes has left "" or "/".
std::string Prefix::windowsPath(const std::string& hostPath) const {
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    // Found through a drive's link: that drive, spelled as found. The drive of the
    // host's root gives way to any other that reaches the folder.
    const std::string devices = m_root + "/dosdevices/";
    const size_t at = devices.size();
    if (path.rfind(devices, 0) == 0 && path.size() >= at + 2 && path[at + 1] == ':' &&
        (path.size() == at + 2 || path[at + 2] == '/') && isMapped(path[at])) {
        const char letter = static_cast<char>(path[at] & ~0x20);
        const std::string rest = path.substr(at + 2);
        // dosdevices/d:/Games gives D:\Games, and the bare link gives D:\. A drive whose target is
        // missing has no identity, differs from the root and so keeps its letter too.
        if (identityOf(drivePath(letter)) != identityOf("/"))
            return std::string(1, letter) + ":\\" +
                   backslashed(rest.empty() ? rest : rest.substr(1));
        // For a drive on the host's root, dosdevices/z:/srv/data goes on as /srv/data, so that a
        // closer drive can claim it.
        path = rest.empty() ? "/" : rest;
    }

    std::vector<KnownFolder> known;
    // Order settles ties: of two drives on the same folder the earlier letter is found first, and
    // drives come before Documents links.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!isMapped(letter))
            continue;
        if (const std::optional<Identity> drive = identityOf(drivePath(letter)))
            known.push_back({*drive, std::string(1, letter) + ":", true});
    }
    // The profiles' Documents links, through the drive that holds drive_c.
    const std::optional<Identity> driveC = identityOf(m_root + "/drive_c");
    std::string usersPath;
    for (const KnownFolder& drive : known) {
        if (driveC && drive.identity == *driveC) {
            usersPath = drive.windowsPath + "\\Users\\";
            break;
        }
    }
    const std::string users = m_root + "/drive_c/Users/";
    // Without a drive leading to drive_c there is no Windows spelling for the profiles, so the
    // null pointer skips the loop.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(usersPath.empty() ? nullptr : ::opendir(users.c_str()),
                                            &::closedir);
    while (dir) {
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        const std::string link = users + name + "/Documents";
        struct stat info {};
        // Only links need an entry of their own; a real Documents folder is reached by climbing to
        // drive_c.
        if (name == "." || name == ".." || ::lstat(link.c_str(), &info) != 0 ||
            !S_ISLNK(info.st_mode))
            continue;
        if (const std::optional<Identity> target = identityOf(link))
            known.push_back({*target, usersPath + name + "\\Documents", false});
    }

    // Climb from the folder itself: the first known ancestor is the deepest one.
    std::string folder = path;
    std::string rest;
    for (;;) {
        // A folder without an identity is simply climbed past, so a file that does not exist yet
        // still gets a path from its nearest known ancestor.
        if (const std::optional<Identity> identity = identityOf(folder)) {
            for (const KnownFolder& candidate : known) {
                if (candidate.identity == *identity) {
                    if (rest.empty())
                        return candidate.windowsPath + (candidate.driveRoot ? "\\" : "");
                    return candidate.windowsPath + "\\" + rest;
                }
            }
        }
        if (folder.empty() || folder == "/")
            break;
        const size_t slash = folder.rfind('/');
        const std::string name = folder.substr(slash + 1);
        rest = rest.empty() ? name : name + "\\" + rest;
        folder = folder.substr(0, slash);
    }
    // No known folder up to the root, so rest holds the whole path: /srv/data gives Z:\srv\data.
    // The table is not asked whether Z: is mapped.
    return "Z:\\" + rest;
}

Prefix::DialogPlaces Prefix::folderDialogPlaces(std::string_view login) const {
    DialogPlaces places{m_root + "/dosdevices", {}};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // exists follows the link, so a mapped drive with a missing target is not offered.
        if (isMapped(letter) && exists(drivePath(letter)))
            places.places.push_back(drivePath(letter));
    }
    if (!login.empty()) {
        const std::optional<std::string> documents = resolve(
            std::string(1, m_systemDrive) + ":\\Users\\" + std::string(login) + "\\Documents");
        if (documents && exists(*documents))
            places.places.push_back(*documents);
    }
    return places;
}

} // namespace platform
