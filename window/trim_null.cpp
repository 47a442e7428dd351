// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "window/trim_null.h"

#include "platform/system_info.h"

namespace corvane {

std::string TrimNull(std::string_view text) {
    const int length = platform::SystemInfo::lstrlenW(text);
    return std::string(text.substr(0, static_cast<size_t>(length)));
}

} // namespace corvane
