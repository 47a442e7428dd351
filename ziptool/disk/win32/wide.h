// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/win32/wide.h"

namespace ziptool {

// The tool speaks UTF-8 everywhere; Windows' file calls take UTF-16, long
// paths with their "\\?\" prefix.
using platform::win32::widePath;

} // namespace ziptool
