// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ziptool {

// A file or an empty folder to put into the archive, as a list hands it out:
// its one string, its path below the source folder, lasts until the list's
// reader hands out the next. The archive's name is that path or its end, and
// the host path is made when the file is opened.
struct SourceEntry {
    const char* path = ""; // '/'-separated; a folder's ends in "/"
    uint64_t size = 0;
    int64_t mtime = 0;      // seconds since 1970
    uint32_t nameStart = 0; // where the archive's name starts in path
    bool folder = false;
    bool viaLink = false; // a link led to it: opening it follows one

    // In the archive: forward slashes, a folder's ending in "/".
    const char* name() const { return path + nameStart; }
};

// An entry that outlives the list's reader: it holds its own path.
class KeptEntry {
public:
    explicit KeptEntry(const SourceEntry& entry) : m_path(entry.path), m_entry(entry) {
        m_entry.path = m_path.c_str();
    }
    KeptEntry(const KeptEntry& other) : KeptEntry(other.m_entry) {}
    KeptEntry(KeptEntry&& other) noexcept
        : m_path(std::move(other.m_path)), m_entry(other.m_entry) {
        m_entry.path = m_path.c_str();
    }
    KeptEntry& operator=(KeptEntry other) noexcept {
        m_path = std::move(other.m_path);
        m_entry = other.m_entry;
        m_entry.path = m_path.c_str();
        return *this;
    }
    ~KeptEntry() = default;

    const SourceEntry& entry() const { return m_entry; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    SourceEntry m_entry; // its path is m_path's
};

// The file is still what the scan saw: a file of the same size and
// modification time, not a FIFO or device put in its place.
bool unchanged(const NativeFile& file, const SourceEntry& entry);

// Why a file the listing shows is left out unopened: its data is with a cloud
// client, not on this computer (platform::isOnlineOnly).
inline constexpr std::string_view onlineOnlyReason = "online-only, not on this computer";

// A file or folder left out, and why.
struct Skipped {
    std::string hostPath;
    std::string reason;
};

} // namespace ziptool
