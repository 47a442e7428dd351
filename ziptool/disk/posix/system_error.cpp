// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/system_error.h"

#include <cerrno>
#include <cstring>

namespace ziptool {

SystemCode lastSystemError() {
    return errno;
}

// Called from worker threads too: strerror's buffer is shared.
std::string systemReason(SystemCode code) {
    char buffer[256];
    return ::strerror_r(code, buffer, sizeof buffer);
}

platform::Error systemFailure(const std::string& what, SystemCode code) {
    return platform::systemError(what, code);
}

bool isMissing(SystemCode code) {
    return code == ENOENT;
}

} // namespace ziptool
