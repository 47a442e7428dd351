// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/result.h"

#include <cstring>

namespace platform {

Error systemError(const std::string& what, int code) {
    return Error{what + ": " + std::strerror(code)};
}

} // namespace platform
