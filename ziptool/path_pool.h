// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace ziptool {

// Paths kept end to end in large blocks: a scan of hundreds of thousands of
// files pays for their characters and a NUL each, not for a string object and
// an allocation. What it hands out stays where it is until the pool goes, moves
// included.
class PathPool {
public:
    // A NUL-terminated copy of path.
    const char* keep(std::string_view path);

private:
    static constexpr size_t blockSize = 64u << 10;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0; // of the last block
    size_t m_room = 0; // left in the last block
};

} // namespace ziptool
