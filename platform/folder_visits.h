// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/file_find.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// Which folders one walk goes into. Each folder (device and inode) is entered at
// most once, so that links reaching the same folders by ever more paths cost one
// visit each; and no folder on a kernel file system (proc, sysfs and the like),
// which holds no data to back up and whose files may block or lie about their
// size. A folder refused here is still a folder to the walk that met it.
class FolderVisits {
public:
    // Whether the walk enters the folder its search lists; true at most once per
    // folder.
    bool enter(const FindHandle& search);
    // The same for a folder the caller opened itself, found at hostPath.
    bool enter(const FileIdentity& folder, const std::string& hostPath);
    // Whether the device is a kernel file system, whose files are never read
    // either; asks the system once per device. hostPath lies on that device.
    bool onKernelFileSystem(uint64_t device, const std::string& hostPath);

private:
    struct IdentityHash {
        size_t operator()(const FileIdentity& identity) const {
            return std::hash<uint64_t>()(identity.inode * 31 + identity.device);
        }
    };
    std::unordered_set<FileIdentity, IdentityHash> m_entered;
    std::unordered_map<uint64_t, bool> m_kernelDevices; // device: on a kernel file system
};

} // namespace platform
