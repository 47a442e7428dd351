// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/source_scan.h"

#include "platform/folder_visits.h"
#include "platform/wildcard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

using Descriptor = std::unique_ptr<DIR, int (*)(DIR*)>;

class Scanner {
public:
    Scanner(const std::string& pattern, bool recurse, bool paths)
        : m_pattern(pattern), m_recurse(recurse), m_paths(paths) {}

    // The folder `entry` below the one open as parent (or a path when there is
    // none), known to the archive as `name`.
    void folder(int parent, const std::string& entry, const std::string& host,
                const std::string& name) {
        const int fd = ::openat(parent, entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat own {};
        if (fd < 0 || ::fstat(fd, &own) != 0) {
            warn(host, errno);
            if (fd >= 0)
                ::close(fd);
            return;
        }
        // A folder reached before by another path, or on a kernel file system,
        // is kept as an empty folder: the link that leads there stays visible.
        if (!m_visits.enter(fd, {own.st_dev, own.st_ino})) {
            ::close(fd);
            keepEmpty(host, name, own);
            return;
        }
        const Descriptor dir(::fdopendir(fd), &::closedir);
        if (!dir) {
            warn(host, errno);
            ::close(fd);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* child = ::readdir(dir.get())) {
            const std::string childName = child->d_name;
            if (childName != "." && childName != "..")
                names.push_back(childName);
        }
        std::sort(names.begin(), names.end());
        if (names.empty())
            keepEmpty(host, name, own);

        for (const std::string& child : names) {
            const std::string childHost = host + "/" + child;
            const std::string childName = m_paths ? name + child : child;
            struct stat info {};
            if (::fstatat(::dirfd(dir.get()), child.c_str(), &info, 0) != 0) {
                struct stat link {};
                if (::fstatat(::dirfd(dir.get()), child.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
                    !S_ISLNK(link.st_mode))
                    warn(childHost, errno); // a broken link is no file to keep
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                if (m_recurse)
                    folder(::dirfd(dir.get()), child, childHost, childName + "/");
            } else if (S_ISREG(info.st_mode) && m_pattern.matches(child)) {
                // FIFOs, sockets and devices are never opened: they hold no data
                // to keep, and opening some of them blocks.
                m_scan.entries.push_back({childHost, childName, false,
                                          static_cast<uint64_t>(info.st_size),
                                          static_cast<int64_t>(info.st_mtime)});
            }
        }
    }

    Scan take() {
        std::sort(m_scan.entries.begin(), m_scan.entries.end(),
                  [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
        return std::move(m_scan);
    }

private:
    void keepEmpty(const std::string& host, const std::string& name, const struct stat& own) {
        if (m_paths && !name.empty())
            m_scan.entries.push_back({host, name, true, 0, static_cast<int64_t>(own.st_mtime)});
    }

    void warn(const std::string& host, int error) {
        m_scan.skipped.push_back({host, std::strerror(error)});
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
    Scanner scanner(pattern, recurse, paths);
    scanner.folder(AT_FDCWD, hostFolder, hostFolder, "");
    return scanner.take();
}

} // namespace ziptool
