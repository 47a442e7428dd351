// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string_view>

namespace platform {

// The shell verb "open" for a web address, through the desktop's opener
// (xdg-open). Without one it does nothing and says so in its result.
Status ShellExecuteOpen(std::string_view address);

} // namespace platform
