// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <zip.h>

#include <memory>

namespace ziptool {

// An archive libzip reads, closed without writing when it goes.
struct LibzipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using LibzipArchive = std::unique_ptr<zip_t, LibzipCloser>;

} // namespace ziptool
