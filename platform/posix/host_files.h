// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::posix {

// Puts content in the file's place at once: written under a fresh name of this
// run's own beside it (made new, never over a file or through a link someone
// left there), flushed, and renamed over the old one, so that a reader sees the
// old content or the new. Errors name `shownPath`, the path the user knows.
Status replaceHostFile(const std::string& hostPath, std::string_view content, mode_t mode,
                       const std::string& shownPath);

} // namespace platform::posix
