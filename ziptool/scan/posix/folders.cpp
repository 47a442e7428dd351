// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/folder_visits.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/scan/posix/folder_listing.h"
#include "ziptool/scan/posix/folder_lookahead.h"
#include "ziptool/scan/scan_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ziptool {

namespace {

// The calls the walk makes here: a folder is opened below the one open as its
// parent, and its names are looked at through it, by threads ahead of the walk
// where there are cores for them.
class Folders {
public:
    // The folder `entry` below the one open as parent (or a path when there is
    // none), and its listing when it was asked for ahead.
    struct Place {
        SharedFolder parent;
        std::string entry;
        FolderLookahead::Key key;
        std::shared_ptr<FolderLookahead::Job> ahead;
    };
    using Child = ListedName;
    struct Listed {
        SharedFolder dir;
        dev_t device;
        int64_t mtime;
        std::vector<Child> children;
        FolderLookahead::Key key;
    };

    Folders(ScanWalk& walk, const std::vector<std::string>& ownFiles)
        : m_walk(walk), m_lookahead(lookaheadThreads()) {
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
        FolderListing listing =
            place.ahead
                ? m_lookahead.take(place.ahead)
                : listFolder(place.parent ? ::dirfd(place.parent.get()) : AT_FDCWD, place.entry);
        if (!listing.opened) {
            warn(relative, listing.error);
            return std::nullopt;
        }
        // A folder reached before by another path, or on a kernel file system,
        // is kept as an empty folder: the link that leads there stays visible.
        if (!m_visits.enter({listing.device, listing.inode}, m_walk.root() + "/" + relative)) {
            m_walk.keepEmpty(relative, listing.mtime);
            return std::nullopt;
        }
        if (!listing.dir) {
            warn(relative, listing.error);
            return std::nullopt;
        }
        Listed listed{std::move(listing.dir), listing.device, listing.mtime,
                      std::move(listing.names), place.key};
        askAhead(listed);
        return listed;
    }

    Decision look(const Listed& listed, const Child& entry, const std::string& relative) {
        const std::string& child = entry.name;
        const int at = ::dirfd(listed.dir.get());
        const NameLook& info = entry.look;
        if (info.error != 0) {
            if (!isLink(at, entry))
                warn(relative + child, info.error); // a broken link is no file to keep
            return Decision::leave();
        }
        if (S_ISDIR(info.mode)) {
            if (!m_walk.recurse())
                return Decision::leave();
            // Taken under its own path by the walk: a link to it stays a link.
            if (isLink(at, entry) && insideSource(relative + child))
                return Decision::keepEmpty(info.mtime);
            return Decision::enter();
        }
        if (S_ISREG(info.mode) && m_walk.pattern().matches(child) && !isOwn(info) &&
            !onKernelFileSystem(info, listed.device, relative + child)) {
            // FIFOs, sockets and devices are never opened: they hold no data
            // to keep, and opening some of them blocks.
            return Decision::file(info.size, info.mtime, mayBeLink(entry));
        }
        return Decision::leave();
    }

    Place below(const Listed& listed, const Child& child) {
        Place place{listed.dir, child.name, listed.key, nullptr};
        place.key.push_back(static_cast<uint32_t>(&child - listed.children.data()));
        if (const auto asked = m_asked.find(place.key); asked != m_asked.end()) {
            place.ahead = std::move(asked->second);
            m_asked.erase(asked);
        }
        return place;
    }

private:
    // One thread of the walk's own is enough where there are few cores; every
    // thread more lists folders while it works.
    static unsigned lookaheadThreads() {
        const unsigned cores = coresAtHand();
        return cores < 2 ? 0 : std::min(cores, 8u);
    }

    // The folders below a listed one that the walk will enter, listed ahead
    // of it: real folders on the same device only, as a link or another file
    // system may lead where the walk does not go.
    void askAhead(const Listed& listed) {
        if (!m_walk.recurse())
            return;
        for (size_t i = 0; i < listed.children.size(); ++i) {
            const Child& child = listed.children[i];
            if (child.type != DT_DIR || child.look.error != 0 || !S_ISDIR(child.look.mode) ||
                child.look.device != listed.device)
                continue;
            FolderLookahead::Key key = listed.key;
            key.push_back(static_cast<uint32_t>(i));
            if (auto job = m_lookahead.ask(listed.dir, child.name, key))
                m_asked.emplace(std::move(key), std::move(job));
        }
    }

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

    bool isOwn(const NameLook& info) const {
        return std::find(m_own.begin(), m_own.end(),
                         platform::FileIdentity{info.device, info.inode}) != m_own.end();
    }

    // A file on another device than its folder came through a link (or a mount
    // of a single file); like a folder there, it is not read on a kernel file
    // system, whose files may block or lie about their size.
    bool onKernelFileSystem(const NameLook& info, dev_t folder, const std::string& relative) {
        return info.device != folder &&
               m_visits.onKernelFileSystem(info.device, m_walk.root() + "/" + relative);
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
    FolderLookahead m_lookahead;
    // The folders asked for ahead, by their place in the walk. A listing comes
    // in name order, which the walk keeps, so a name's place is known before
    // the walk comes to it.
    std::map<FolderLookahead::Key, std::shared_ptr<FolderLookahead::Job>> m_asked;
};

} // namespace

void walkFolders(ScanWalk& walk, const std::vector<std::string>& ownFiles) {
    Folders folders(walk, ownFiles);
    walk.walk(folders, Folders::Place{nullptr, walk.root(), {}, nullptr}, "");
}

} // namespace ziptool
