// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/file_size_limit.h"

#include <csignal>
#include <sys/resource.h>

namespace testing_support {

// Lowers this process's soft file size limit for as long as the object lives. SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with EFBIG instead of killing the process. The
// destructor puts both back.
FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{bytes, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
}

std::string FileSizeLimit::unsupported() {
    return {};
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previous;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace testing_support
