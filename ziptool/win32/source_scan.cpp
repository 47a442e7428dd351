// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/source_scan.h"

#include "platform/folder_visits.h"
#include "platform/wildcard.h"
#include "ziptool/host_path.h"
#include "ziptool/system_error.h"
#include "ziptool/win32/file_time.h"
#include "ziptool/win32/wide.h"
#include "ziptool/win32/windows_api.h"

#include <algorithm>
#include <optional>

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

std::optional<Target> follow(const std::string& hostPath) {
    HANDLE file = ::CreateFileW(widePath(hostPath).c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (!known) {
        ::SetLastError(error);
        return std::nullopt;
    }
    return Target{
        {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow},
        (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
        unixSeconds(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

bool isLink(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link whose target is gone is no file to keep, as on POSIX.
bool brokenLink(DWORD attributes, DWORD error) {
    return isLink(attributes) && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
}

class Scanner {
public:
    Scanner(const std::string& root, const std::string& pattern, bool recurse, bool paths)
        : m_pattern(pattern), m_recurse(recurse), m_paths(paths) {
        m_scan.root = root;
    }

    // The folder at `relative` ("" or ending in "/") below the source folder;
    // `attributes` are its own as its parent lists it (0 for the source folder).
    void folder(const std::string& relative, DWORD attributes) {
        const std::string host = joinHostPath(m_scan.root, relative);
        const std::optional<Target> own = follow(host);
        if (!own) {
            const DWORD error = ::GetLastError();
            if (!brokenLink(attributes, error))
                warn(relative, error);
            return;
        }
        // A folder reached before by another path (a link or junction that
        // closes a cycle), or one the platform keeps out, is kept as an empty
        // folder: the link that leads there stays visible.
        if (!m_visits.enter(own->identity, host)) {
            keepEmpty(relative, own->mtime);
            return;
        }
        std::vector<Child> children;
        if (!list(host, relative, children))
            return;
        // Name order, so that what the tool says comes in the same order each time.
        std::sort(children.begin(), children.end(),
                  [](const Child& a, const Child& b) { return a.name < b.name; });
        if (children.empty())
            keepEmpty(relative, own->mtime);

        for (const Child& child : children) {
            if ((child.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                if (m_recurse)
                    folder(relative + child.name + "/", child.attributes);
                continue;
            }
            if (!m_pattern.matches(child.name))
                continue;
            uint64_t size = child.size;
            int64_t mtime = child.mtime;
            // A link lists as itself; what it stores is its target's.
            if (isLink(child.attributes)) {
                const std::optional<Target> target = follow(joinHostPath(host, child.name));
                if (!target) {
                    const DWORD error = ::GetLastError();
                    if (!brokenLink(child.attributes, error))
                        warn(relative + child.name, error);
                    continue;
                }
                size = target->size;
                mtime = target->mtime;
            }
            const auto nameStart = static_cast<uint32_t>(m_paths ? 0 : relative.size());
            m_scan.add(relative + child.name, nameStart, false, size, mtime);
        }
    }

    Scan take() {
        m_scan.settle();
        return std::move(m_scan);
    }

private:
    // The folder's entries but "." and ".."; false (and warned) when it cannot be read.
    bool list(const std::string& host, const std::string& relative, std::vector<Child>& children) {
        WIN32_FIND_DATAW found{};
        HANDLE search =
            ::FindFirstFileExW(widePath(joinHostPath(host, "*")).c_str(), FindExInfoBasic, &found,
                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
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
        } while (::FindNextFileW(search, &found));
        const DWORD error = ::GetLastError();
        ::FindClose(search);
        if (error != ERROR_NO_MORE_FILES) {
            warn(relative, error);
            return false;
        }
        return true;
    }

    void keepEmpty(const std::string& relative, int64_t mtime) {
        if (m_paths && !relative.empty())
            m_scan.add(relative, 0, true, 0, mtime);
    }

    void warn(const std::string& relative, DWORD error) {
        std::string host = joinHostPath(m_scan.root, relative);
        if (host.back() == '\\' && !relative.empty())
            host.pop_back();
        else if (relative.empty())
            host = m_scan.root;
        m_scan.skipped.push_back({host, systemReason(static_cast<SystemCode>(error))});
    }

    platform::Wildcard m_pattern;
    bool m_recurse;
    bool m_paths;
    platform::FolderVisits m_visits;
    Scan m_scan;
};

} // namespace

Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse,
                bool paths) {
    Scanner scanner(hostFolder, pattern, recurse, paths);
    scanner.folder("", 0);
    return scanner.take();
}

} // namespace ziptool
