// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/source_scan.h"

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

struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

class Scanner {
public:
    Scanner(const std::string& pattern, bool recurse, bool paths)
        : m_pattern(pattern), m_recurse(recurse), m_paths(paths) {}

    void folder(const std::string& host, const std::string& name) {
        struct stat own {};
        if (::stat(host.c_str(), &own) != 0) {
            warn(host, errno);
            return;
        }
        const Identity identity{own.st_dev, own.st_ino};
        if (std::find(m_ancestors.begin(), m_ancestors.end(), identity) != m_ancestors.end())
            return;
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host.c_str()), &::closedir);
        if (!dir) {
            warn(host, errno);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string child = entry->d_name;
            if (child != "." && child != "..")
                names.push_back(child);
        }
        dir.reset();
        std::sort(names.begin(), names.end());
        if (names.empty() && m_paths && !name.empty())
            m_scan.entries.push_back({host, name, true, 0, static_cast<int64_t>(own.st_mtime)});

        m_ancestors.push_back(identity);
        for (const std::string& child : names) {
            const std::string childHost = host + "/" + child;
            const std::string childName = m_paths ? name + child : child;
            struct stat info {};
            if (::stat(childHost.c_str(), &info) != 0) {
                struct stat link {};
                if (::lstat(childHost.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
                    warn(childHost, errno); // a broken link is no file to keep
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                if (m_recurse)
                    folder(childHost, childName + "/");
            } else if (S_ISREG(info.st_mode) && m_pattern.matches(child)) {
                m_scan.entries.push_back({childHost, childName, false,
                                          static_cast<uint64_t>(info.st_size),
                                          static_cast<int64_t>(info.st_mtime)});
            }
        }
        m_ancestors.pop_back();
    }

    Scan take() {
        std::sort(m_scan.entries.begin(), m_scan.entries.end(),
                  [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
        return std::move(m_scan);
    }

private:
    void warn(const std::string& host, int error) {
        m_scan.skipped.push_back({host, std::strerror(error)});
    }

    platform::Wildcard m_pattern;
    bool m_recurse;
    bool m_paths;
    std::vector<Identity> m_ancestors;
    Scan m_scan;
};

} // namespace

Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse,
                bool paths) {
    Scanner scanner(pattern, recurse, paths);
    scanner.folder(hostFolder, "");
    return scanner.take();
}

} // namespace ziptool
