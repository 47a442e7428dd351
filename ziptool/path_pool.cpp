// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/path_pool.h"

#include <algorithm>
#include <cstring>

namespace ziptool {

const char* PathPool::keep(std::string_view path) {
    const size_t needed = path.size() + 1;
    if (needed > m_room) {
        // A path longer than a block gets one of its own.
        const size_t size = std::max(blockSize, needed);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_used = 0;
        m_room = size;
    }
    char* const kept = m_blocks.back().get() + m_used;
    std::memcpy(kept, path.data(), path.size());
    kept[path.size()] = '\0';
    m_used += needed;
    m_room -= needed;
    return kept;
}

} // namespace ziptool
