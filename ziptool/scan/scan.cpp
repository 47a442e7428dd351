// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/scan/scan.h"

#include "ziptool/disk/host_path.h"
#include "ziptool/scan/scan_walk.h"

namespace ziptool {

// Runs a scan by handing one ScanWalk to the system's walkFolders and taking its result, and turns
// a kept entry's path back into a host path.
std::string Scan::hostPathOf(std::string_view path) const {
    std::string host = joinHostPath(root, std::string(path));
    if (!path.empty() && path.back() == '/')
        host.pop_back();
    return host;
}

Scan scanSource(const std::string& hostFolder, const std::string& pattern, bool recurse, bool paths,
                const std::vector<std::string>& ownFiles, Spool::MakeFile makeFile,
                std::string failure) {
    ScanWalk walk(hostFolder, pattern, recurse, paths, std::move(makeFile), std::move(failure));
    walkFolders(walk, ownFiles);
    // take() closes the list first, so a failure to keep it reaches Scan::failure.
    return walk.take();
}

} // namespace ziptool
