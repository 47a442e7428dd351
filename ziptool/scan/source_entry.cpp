// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/scan/source_entry.h"

#include <optional>

namespace ziptool {

bool unchanged(const NativeFile& file, const SourceEntry& entry) {
    const std::optional<FileStatus> info = statusOf(file);
    return info && info->regular && info->size == entry.size && info->mtime == entry.mtime;
}

} // namespace ziptool
