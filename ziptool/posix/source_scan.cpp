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
    Scanner(const std::string& root, const std::string& pattern, bool recurse, bool paths)
        : m_pattern(pattern), m_recurse(recurse), m_paths(paths) {
        m_scan.root = root;
    }

    // The folder `entry` below the one open as parent (or a path when there is
    // none), at `relative` ("" or ending in "/") below the source folder.
    void folder(int parent, const std::string& entry, const std::string& relative) {
        const int fd = ::openat(parent, entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat own {};
        if (fd < 0 || ::fstat(fd, &own) != 0) {
            warn(relative, errno);
            if (fd >= 0)
                ::close(fd);
            return;
        }
        // A folder reached before by another path, or on a kernel file system,
        // is kept as an empty folder: the link that leads there stays visible.
        if (!m_visits.enter({own.st_dev, own.st_ino}, m_scan.root + "/" + relative)) {
            ::close(fd);
            keepEmpty(relative, own);
            return;
        }
        const Descriptor dir(::fdopendir(fd), &::closedir);
        if (!dir) {
            warn(relative, errno);
            ::close(fd);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* child = ::readdir(dir.get())) {
            const std::string childName = child->d_name;
            if (childName != "." && childName != "..")
                names.push_back(childName);
        }
        // Name order, so that what the tool says comes in the same order each time.
        std::sort(names.begin(), names.end());
        if (names.empty())
            keepEmpty(relative, own);

        for (const std::string& child : names) {
            struct stat info {};
            if (::fstatat(::dirfd(dir.get()), child.c_str(), &info, 0) != 0) {
                struct stat link {};
                if (::fstatat(::dirfd(dir.get()), child.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
                    !S_ISLNK(link.st_mode))
                    warn(relative + child, errno); // a broken link is no file to keep
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                if (m_recurse)
                    folder(::dirfd(dir.get()), child, relative + child + "/");
            } else if (S_ISREG(info.st_mode) && m_pattern.matches(child)) {
                // FIFOs, sockets and devices are never opened: they hold no data
                // to keep, and opening some of them blocks.
                const auto nameStart = static_cast<uint32_t>(m_paths ? 0 : relative.size());
                m_scan.add(relative + child, nameStart, false, static_cast<uint64_t>(info.st_size),
                           static_cast<int64_t>(info.st_mtime));
            }
        }
    }

    Scan take() {
        m_scan.settle();
        return std::move(m_scan);
    }

private:
    void keepEmpty(const std::string& relative, const struct stat& own) {
        if (m_paths && !relative.empty())
            m_scan.add(relative, 0, true, 0, static_cast<int64_t>(own.st_mtime));
    }

    void warn(const std::string& relative, int error) {
        std::string host = m_scan.root + "/" + relative;
        if (host.back() == '/')
            host.pop_back();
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
    Scanner scanner(hostFolder, pattern, recurse, paths);
    scanner.folder(AT_FDCWD, hostFolder, "");
    return scanner.take();
}

} // namespace ziptool
