// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// While it lives, writes past bytes fail the way they do on a full disk, also
// for root: a file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored) on Linux.
// Windows has no such limit; there it is unsupported and says why.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Why this system has no such limit; empty where it has.
    static std::string unsupported();

private:
    // Unused where the system has no such limit.
    [[maybe_unused]] uint64_t m_previous = 0;
    [[maybe_unused]] void (*m_previousHandler)(int) = nullptr;
};

} // namespace testing_support
