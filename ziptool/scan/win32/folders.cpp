// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_find.h"
#include "platform/folder_visits.h"
#include "platform/win32/unique_handle.h"
#include "ziptool/disk/host_path.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/win32/file_time.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"
#include "ziptool/scan/scan_walk.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace ziptool {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One entry of a folder as its listing shows it.
struct Child {
    std::string name;
    DWORD attributes = 0;
    uint64_t size = 0;
    int64_t mtime = 0;
};

// What a path leads to once every link and junction on the way is followed.
struct Target {
    platform::FileIdentity identity;
    uint64_t size = 0;
    int64_t mtime = 0;
};

platform::win32::KernelHandle openFollowing(const std::string& hostPath) {
    return platform::win32::KernelHandle(
        ::CreateFileW(widePath(hostPath).c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<Target> targetOf(const platform::win32::KernelHandle& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return Target{
        {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow},
        (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
        unixSeconds(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

// The path the system gives an open file, with every link and junction on the
// way resolved; empty where it cannot say.
std::wstring realPathOf(const platform::win32::KernelHandle& file) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(file.get(), path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            if (!path.empty() && path.back() == L'\\')
                path.pop_back(); // a drive's root
            return path;
        }
        path.resize(length + 1);
    }
    return {};
}

// With realPath, also where it lies. On a failure the last error is the one
// that ended the way, for the caller to name.
std::optional<Target> follow(const std::string& hostPath, std::wstring* realPath = nullptr) {
    std::optional<Target> target;
    DWORD error = ERROR_SUCCESS;
    {
        const platform::win32::KernelHandle file = openFollowing(hostPath);
        if (file.valid())
            target = targetOf(file);
        error = ::GetLastError();
        if (target && realPath != nullptr)
            *realPath = realPathOf(file);
    }
    if (!target)
        ::SetLastError(error);
    return target;
}

// Paths compare as NTFS names do, without regard to case.
bool samePath(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool within(std::wstring_view path, std::wstring_view folder) {
    return samePath(path, folder) || (path.size() > folder.size() && path[folder.size()] == L'\\' &&
                                      samePath(path.substr(0, folder.size()), folder));
}

// A file of the tool's own (the archive, its lock file), known by identity; its
// name and size pick the few files that are opened to compare.
struct OwnFile {
    platform::FileIdentity identity;
    uint64_t size = 0;
    std::wstring name;
};

std::vector<OwnFile> ownFilesOf(const std::vector<std::string>& hostPaths) {
    std::vector<OwnFile> own;
    for (const std::string& path : hostPaths)
        if (const std::optional<Target> target = follow(path))
            own.push_back({target->identity, target->size,
                           platform::win32::toWide(splitHostPath(path).name)});
    return own;
}

bool isLink(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link whose target is gone is no file to keep, as on POSIX.
bool brokenLink(DWORD attributes, DWORD error) {
    return isLink(attributes) && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
}

// The calls the walk makes here: a folder is followed to what it leads to and
// listed by its path.
class Folders {
public:
    // A folder's attributes as its parent lists it (0 for the source folder).
    using Place = DWORD;
    struct Listed {
        std::string host; // the folder's host path
        int64_t mtime = 0;
        std::vector<Child> children;
    };

    Folders(ScanWalk& walk, const std::vector<std::string>& ownFiles)
        : m_walk(walk), m_own(ownFilesOf(ownFiles)) {}

    std::optional<Listed> open(DWORD attributes, const std::string& relative) {
        Listed listed;
        listed.host = joinHostPath(m_walk.root(), relative);
        const std::optional<Target> here = enterable(listed.host, relative, attributes);
        if (!here)
            return std::nullopt;
        listed.mtime = here->mtime;
        if (!list(listed.host, relative, listed.children))
            return std::nullopt;
        return listed;
    }

    Decision look(const Listed& listed, const Child& child, const std::string& relative) {
        if (platform::isOnlineOnly(child.attributes)) {
            leaveOnline(listed.host, child);
            return Decision::leave();
        }
        if ((child.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return file(listed.host, relative, child);
        return m_walk.recurse() ? Decision::enter() : Decision::leave();
    }

    static Place below(const Listed&, const Child& child) { return child.attributes; }

private:
    // The folder, when the walk goes into it. One it may not go into is kept as
    // an empty folder, so that the link that leads there stays visible: a folder
    // reached before by another path (a link or junction that closes a cycle),
    // one the platform keeps out, and one inside the source reached through a
    // link, which the walk takes under its own path, whether before or after.
    std::optional<Target> enterable(const std::string& host, const std::string& relative,
                                    DWORD attributes) {
        std::wstring real;
        const std::optional<Target> found = follow(host, &real);
        if (!found) {
            const DWORD error = ::GetLastError();
            if (!brokenLink(attributes, error))
                warn(relative, error);
            return std::nullopt;
        }
        if (relative.empty())
            m_rootReal = real;
        if (linkedFromInside(relative, real) || !m_visits.enter(found->identity, host)) {
            m_walk.keepEmpty(relative, found->mtime);
            return std::nullopt;
        }
        return found;
    }

    // Whether the folder at relative lies elsewhere than that path says, but
    // still inside the source folder.
    bool linkedFromInside(const std::string& relative, const std::wstring& real) const {
        if (relative.empty() || real.empty() || m_rootReal.empty())
            return false;
        std::string below = relative.substr(0, relative.size() - 1);
        std::replace(below.begin(), below.end(), '/', '\\');
        const std::wstring named = m_rootReal + L'\\' + platform::win32::toWide(below);
        return !samePath(real, named) && within(real, m_rootReal);
    }

    Decision file(const std::string& host, const std::string& relative, const Child& child) {
        if (!m_walk.pattern().matches(child.name))
            return Decision::leave();
        uint64_t size = child.size;
        int64_t mtime = child.mtime;
        const std::string path = joinHostPath(host, child.name);
        // A link lists as itself; what it stores is its target's.
        if (isLink(child.attributes)) {
            const std::optional<Target> target = follow(path);
            if (!target) {
                const DWORD error = ::GetLastError();
                if (!brokenLink(child.attributes, error))
                    warn(relative + child.name, error);
                return Decision::leave();
            }
            if (isOwn(target->identity))
                return Decision::leave();
            size = target->size;
            mtime = target->mtime;
        } else if (mayBeOwn(child) && ownAt(path)) {
            return Decision::leave();
        }
        return Decision::file(size, mtime);
    }

    // Named, and never opened, not even to follow a link: the open would fetch
    // it, or fail only after a long wait.
    void leaveOnline(const std::string& host, const Child& child) {
        const bool folder = (child.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder ? m_walk.recurse() : m_walk.pattern().matches(child.name))
            m_walk.leaveOut(joinHostPath(host, child.name), std::string(onlineOnlyReason));
    }

    bool isOwn(const platform::FileIdentity& identity) const {
        return std::any_of(m_own.begin(), m_own.end(),
                           [&](const OwnFile& own) { return own.identity == identity; });
    }

    // An own file shows its own name, or, reached through a link the listing
    // does not mark (Wine's view of a POSIX link), its size; an empty one
    // holds nothing a user would miss.
    bool mayBeOwn(const Child& child) const {
        const std::wstring name = platform::win32::toWide(child.name);
        return std::any_of(m_own.begin(), m_own.end(), [&](const OwnFile& own) {
            return (own.size > 0 && own.size == child.size) || samePath(own.name, name);
        });
    }

    bool ownAt(const std::string& path) const {
        const std::optional<Target> target = follow(path);
        return target && isOwn(target->identity);
    }

    // The folder's entries but "." and ".."; false (and warned) when it cannot be read.
    bool list(const std::string& host, const std::string& relative, std::vector<Child>& children) {
        WIN32_FIND_DATAW found{};
        const platform::win32::FindFileHandle search(
            ::FindFirstFileExW(widePath(joinHostPath(host, "*")).c_str(), FindExInfoBasic, &found,
                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!search.valid()) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                return true; // nothing in it, not even "."
            warn(relative, error);
            return false;
        }
        do {
            const std::string name = platform::win32::toUtf8(found.cFileName);
            if (name == "." || name == "..")
                continue;
            children.push_back({name, found.dwFileAttributes,
                                (uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
                                unixSeconds(found.ftLastWriteTime.dwHighDateTime,
                                            found.ftLastWriteTime.dwLowDateTime)});
        } while (::FindNextFileW(search.get(), &found));
        const DWORD error = ::GetLastError();
        if (error != ERROR_NO_MORE_FILES) {
            warn(relative, error);
            return false;
        }
        return true;
    }

    void warn(const std::string& relative, DWORD error) {
        std::string host = joinHostPath(m_walk.root(), relative);
        if (host.back() == '\\' && !relative.empty())
            host.pop_back();
        else if (relative.empty())
            host = m_walk.root();
        m_walk.leaveOut(host, systemReason(static_cast<SystemCode>(error)));
    }

    ScanWalk& m_walk;
    std::vector<OwnFile> m_own;
    std::wstring m_rootReal; // the source folder's real path
    platform::FolderVisits m_visits;
};

} // namespace

void walkFolders(ScanWalk& walk, const std::vector<std::string>& ownFiles) {
    Folders folders(walk, ownFiles);
    walk.walk(folders, 0, "");
}

} // namespace ziptool
