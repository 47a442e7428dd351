// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/source_scan.h"

#include "platform/folder_visits.h"
#include "platform/wildcard.h"
#include "ziptool/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

using Descriptor = std::unique_ptr<DIR, int (*)(DIR*)>;

class Scanner {
public:
    Scanner(const std::string& root, const std::string& pattern, bool recurse, bool paths,
            const std::vector<std::string>& ownFiles)
        : m_pattern(pattern), m_recurse(recurse), m_paths(paths) {
        m_scan.root = root;
        if (const std::unique_ptr<char, void (*)(void*)> real(::realpath(root.c_str(), nullptr),
                                                              &std::free);
            real)
            m_realRoot = real.get();
        for (const std::string& own : ownFiles) {
            struct stat info {};
            if (::stat(own.c_str(), &info) == 0)
                m_own.push_back({info.st_dev, info.st_ino});
        }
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
        std::vector<Child> children;
        while (const dirent* child = ::readdir(dir.get())) {
            const std::string_view childName = child->d_name;
            if (childName != "." && childName != "..")
                children.push_back({std::string(childName), child->d_type});
        }
        // Name order, so that what the tool says comes in the same order each time.
        std::sort(children.begin(), children.end(),
                  [](const Child& a, const Child& b) { return a.name < b.name; });
        if (children.empty())
            keepEmpty(relative, own);

        for (const Child& entry : children) {
            const std::string& child = entry.name;
            const int at = ::dirfd(dir.get());
            struct stat info {};
            if (::fstatat(at, child.c_str(), &info, 0) != 0) {
                const int error = errno;
                if (!isLink(at, entry))
                    warn(relative + child, error); // a broken link is no file to keep
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                if (!m_recurse)
                    continue;
                // Taken under its own path by the walk: a link to it stays a link.
                if (isLink(at, entry) && insideSource(relative + child))
                    keepEmpty(relative + child + "/", info);
                else
                    folder(at, child, relative + child + "/");
            } else if (S_ISREG(info.st_mode) && m_pattern.matches(child) && !isOwn(info) &&
                       !onKernelFileSystem(info, own, relative + child)) {
                // FIFOs, sockets and devices are never opened: they hold no data
                // to keep, and opening some of them blocks.
                const auto nameStart = static_cast<uint32_t>(m_paths ? 0 : relative.size());
                m_scan.add(relative + child, nameStart, false, static_cast<uint64_t>(info.st_size),
                           static_cast<int64_t>(info.st_mtime), mayBeLink(entry));
            }
        }
    }

    Scan take() {
        m_scan.settle();
        return std::move(m_scan);
    }

private:
    struct Child {
        std::string name;
        unsigned char type; // the listing's DT_ type, DT_UNKNOWN where it says none
    };

    // The listing says which names are links on most file systems; elsewhere a
    // stat of the link itself does.
    static bool isLink(int folder, const Child& child) {
        if (child.type != DT_UNKNOWN)
            return child.type == DT_LNK;
        struct stat link {};
        return ::fstatat(folder, child.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISLNK(link.st_mode);
    }

    // Whether a file is to be opened through a link, known without a stat: where
    // the listing does not say, it is, and a link swapped in is followed.
    static bool mayBeLink(const Child& child) {
        return child.type == DT_LNK || child.type == DT_UNKNOWN;
    }

    // Whether the folder a link below the source leads to lies in the source.
    bool insideSource(const std::string& relative) const {
        const std::unique_ptr<char, void (*)(void*)> real(
            ::realpath((m_scan.root + "/" + relative).c_str(), nullptr), &std::free);
        if (!real || m_realRoot.empty())
            return false;
        const std::string_view path(real.get());
        return path == m_realRoot || (path.size() > m_realRoot.size() &&
                                      path.compare(0, m_realRoot.size(), m_realRoot) == 0 &&
                                      (m_realRoot == "/" || path[m_realRoot.size()] == '/'));
    }

    bool isOwn(const struct stat& info) const {
        return std::find(m_own.begin(), m_own.end(),
                         platform::FileIdentity{info.st_dev, info.st_ino}) != m_own.end();
    }

    // A file on another device than its folder came through a link (or a mount
    // of a single file); like a folder there, it is not read on a kernel file
    // system, whose files may block or lie about their size.
    bool onKernelFileSystem(const struct stat& info, const struct stat& folder,
                            const std::string& relative) {
        return info.st_dev != folder.st_dev &&
               m_visits.onKernelFileSystem(info.st_dev, m_scan.root + "/" + relative);
    }

    void keepEmpty(const std::string& relative, const struct stat& own) {
        if (m_paths && !relative.empty())
            m_scan.add(relative, 0, true, 0, static_cast<int64_t>(own.st_mtime));
    }

    void warn(const std::string& relative, int error) {
        std::string host = m_scan.root + "/" + relative;
        if (host.back() == '/')
            host.pop_back();
        m_scan.skipped.push_back({host, systemReason(error)});
    }

    platform::Wildcard m_pattern;
    bool m_recurse;
    bool m_paths;
    platform::FolderVisits m_visits;
    std::string m_realRoot; // the source folder, every link on its way followed
    std::vector<platform::FileIdentity> m_own;
    Scan m_scan;
};

} // namespace

Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse, bool paths,
                const std::vector<std::string>& ownFiles) {
    Scanner scanner(hostFolder, pattern, recurse, paths, ownFiles);
    scanner.folder(AT_FDCWD, hostFolder, "");
    return scanner.take();
}

} // namespace ziptool
