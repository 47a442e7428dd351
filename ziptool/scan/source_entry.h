// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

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

// Why a file the listing shows is left out unopened: its data is with a cloud
// client, not on this computer (platform::isOnlineOnly).
inline constexpr std::string_view onlineOnlyReason = "online-only, not on this computer";

// A file or folder left out, and why.
struct Skipped {
    std::string hostPath;
    std::string reason;
};

} // namespace ziptool
