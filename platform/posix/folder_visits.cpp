// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/folder_visits.h"
#include "platform/posix/find_search.h"

#include <charconv>
#include <fstream>
#include <linux/magic.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

#ifndef CGROUP2_SUPER_MAGIC
// Decides whether a folder walk should go into a folder. A folder is refused when its device holds
// a file system through which the kernel exposes its own state, or when the same folder was
// entered before. The verdict for a device is kept in m_kernelDevices and the folders entered in
// m_entered, so one FolderVisits object has to serve the whole walk.
#define CGROUP2_SUPER_MAGIC 0x63677270
#endif
#ifndef FUSE_CTL_SUPER_MAGIC
#define FUSE_CTL_SUPER_MAGIC 0x65735543
#endif
#ifndef MQUEUE_MAGIC
#define MQUEUE_MAGIC 0x19800202
#endif
#ifndef CONFIGFS_MAGIC
#define CONFIGFS_MAGIC 0x62656570
#endif

// TMPFS_MAGIC is left out on purpose: ordinary folders can live on tmpfs too, so the caller
// settles that case with isDevtmpfs.
bool isKernelFileSystemType(uint64_t type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case CONFIGFS_MAGIC:
    case FUSE_CTL_SUPER_MAGIC:
    case MQUEUE_MAGIC:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// "<major>:<minor>" as the mount table writes a device; nothing for anything else,
// a number too large included.
std::optional<dev_t> deviceNumber(const std::string& text) {
    // "0:5" becomes makedev(0, 5). "0:5x" fails because parsing stops before the end, and "5"
    // because no colon follows.
    const char* const end = text.data() + text.size();
    unsigned major = 0;
    unsigned minor = 0;
    const auto [colon, majorError] = std::from_chars(text.data(), end, major);
    if (majorError != std::errc{} || colon == end || *colon != ':')
        return std::nullopt;
    const auto [last, minorError] = std::from_chars(colon + 1, end, minor);
    if (minorError != std::errc{} || last != end)
        return std::nullopt;
    return makedev(major, minor);
}

// devtmpfs reports itself as tmpfs; only the mount table tells them apart.
bool isDevtmpfs(uint64_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor;
        fields >> id >> parent >> majorMinor;
        // The number of optional fields before " - " varies from line to line, so the type is
        // located by this separator and not by counting fields.
        const size_t separator = line.find(" - ");
        if (separator == std::string::npos)
            continue;
        std::istringstream rest(line.substr(separator + 3));
        std::string type;
        rest >> type;
        // An unreadable device number yields an empty optional, which equals no device.
        if (type == "devtmpfs" && deviceNumber(majorMinor) == device)
            return true;
    }
    return false;
}

} // namespace

bool FolderVisits::enter(const FindHandle& search) {
    return search.valid() && enter(search.folderIdentity(), search.m_search->hostFolder);
}

bool FolderVisits::enter(const FileIdentity& folder, const std::string& hostPath) {
    if (onKernelFileSystem(folder.device, hostPath))
        return false;
    // insert reports false for an identity already present, so a folder reached again, for
    // instance through a link back to its parent, is not entered twice.
    return m_entered.insert(folder).second;
}

bool FolderVisits::onKernelFileSystem(uint64_t device, const std::string& hostPath) {
    // One file system per device: asked once per walk, not once per folder.
    if (const auto known = m_kernelDevices.find(device); known != m_kernelDevices.end())
        return known->second;
    struct statfs info {};
    bool kernel = false;
    // hostPath must lie on the given device, because the answer is stored for all of it. If statfs
    // fails, the device is remembered as an ordinary one and the walk goes on.
    if (::statfs(hostPath.c_str(), &info) == 0) {
        const auto type = static_cast<uint64_t>(info.f_type);
        // The mount table is read just for tmpfs; other types are settled by their number alone.
        kernel = isKernelFileSystemType(type) || (type == TMPFS_MAGIC && isDevtmpfs(device));
    }
    m_kernelDevices.emplace(device, kernel);
    return kernel;
}

} // namespace platform
