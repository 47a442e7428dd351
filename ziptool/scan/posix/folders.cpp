// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/folder_visits.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/scan/scan_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

using Descriptor = std::unique_ptr<DIR, int (*)(DIR*)>;

// The calls the walk makes here: a folder is opened below the one open as its
// parent, and its entries are stat'ed through it.
class Folders {
public:
    // The folder `entry` below the one open as parent (or a path when there is
    // none).
    struct Place {
        int parent;
        std::string entry;
    };
    struct Child {
        std::string name;
        unsigned char type; // the listing's DT_ type, DT_UNKNOWN where it says none
    };
    struct Listed {
        Descriptor dir;
        struct stat own;
        int64_t mtime;
        std::vector<Child> children;
    };

    Folders(ScanWalk& walk, const std::vector<std::string>& ownFiles) : m_walk(walk) {
        if (const std::unique_ptr<char, void (*)(void*)> real(
                ::realpath(m_walk.root().c_str(), nullptr), &std::free);
            real)
            m_realRoot = real.get();
        for (const std::string& own : ownFiles) {
            struct stat info {};
            if (::stat(own.c_str(), &info) == 0)
                m_own.push_back({info.st_dev, info.st_ino});
        }
    }

    std::optional<Listed> open(const Place& place, const std::string& relative) {
        const int fd =
            ::openat(place.parent, place.entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat own {};
        if (fd < 0 || ::fstat(fd, &own) != 0) {
            warn(relative, errno);
            if (fd >= 0)
                ::close(fd);
            return std::nullopt;
        }
        // A folder reached before by another path, or on a kernel file system,
        // is kept as an empty folder: the link that leads there stays visible.
        if (!m_visits.enter({own.st_dev, own.st_ino}, m_walk.root() + "/" + relative)) {
            ::close(fd);
            m_walk.keepEmpty(relative, static_cast<int64_t>(own.st_mtime));
            return std::nullopt;
        }
        Descriptor dir(::fdopendir(fd), &::closedir);
        if (!dir) {
            warn(relative, errno);
            ::close(fd);
            return std::nullopt;
        }
        std::vector<Child> children;
        while (const dirent* child = ::readdir(dir.get())) {
            const std::string_view childName = child->d_name;
            if (childName != "." && childName != "..")
                children.push_back({std::string(childName), child->d_type});
        }
        const auto mtime = static_cast<int64_t>(own.st_mtime);
        return Listed{std::move(dir), own, mtime, std::move(children)};
    }

    Decision look(const Listed& listed, const Child& entry, const std::string& relative) {
        const std::string& child = entry.name;
        const int at = ::dirfd(listed.dir.get());
        struct stat info {};
        if (::fstatat(at, child.c_str(), &info, 0) != 0) {
            const int error = errno;
            if (!isLink(at, entry))
                warn(relative + child, error); // a broken link is no file to keep
            return Decision::leave();
        }
        if (S_ISDIR(info.st_mode)) {
            if (!m_walk.recurse())
                return Decision::leave();
            // Taken under its own path by the walk: a link to it stays a link.
            if (isLink(at, entry) && insideSource(relative + child))
                return Decision::keepEmpty(static_cast<int64_t>(info.st_mtime));
            return Decision::enter();
        }
        if (S_ISREG(info.st_mode) && m_walk.pattern().matches(child) && !isOwn(info) &&
            !onKernelFileSystem(info, listed.own, relative + child)) {
            // FIFOs, sockets and devices are never opened: they hold no data
            // to keep, and opening some of them blocks.
            return Decision::file(static_cast<uint64_t>(info.st_size),
                                  static_cast<int64_t>(info.st_mtime), mayBeLink(entry));
        }
        return Decision::leave();
    }

    static Place below(const Listed& listed, const Child& child) {
        return {::dirfd(listed.dir.get()), child.name};
    }

private:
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
            ::realpath((m_walk.root() + "/" + relative).c_str(), nullptr), &std::free);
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
               m_visits.onKernelFileSystem(info.st_dev, m_walk.root() + "/" + relative);
    }

    void warn(const std::string& relative, int error) {
        std::string host = m_walk.root() + "/" + relative;
        if (host.back() == '/')
            host.pop_back();
        m_walk.leaveOut(host, systemReason(error));
    }

    ScanWalk& m_walk;
    platform::FolderVisits m_visits;
    std::string m_realRoot; // the source folder, every link on its way followed
    std::vector<platform::FileIdentity> m_own;
};

} // namespace

void walkFolders(ScanWalk& walk, const std::vector<std::string>& ownFiles) {
    Folders folders(walk, ownFiles);
    walk.walk(folders, Folders::Place{AT_FDCWD, walk.root()}, "");
}

} // namespace ziptool
