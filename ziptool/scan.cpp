// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/source_scan.h"

#include "ziptool/host_path.h"

namespace ziptool {

std::string Scan::hostPath(const SourceEntry& entry) const {
    std::string host = joinHostPath(root, entry.path);
    if (entry.folder)
        host.pop_back();
    return host;
}

} // namespace ziptool
