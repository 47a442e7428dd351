// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/shell.h"

#include <spawn.h>
#include <string>

extern char** environ;

namespace platform {

Status ShellExecuteOpen(std::string_view address) {
    std::string target(address);
    // The address goes to the opener as one argument, never through a shell.
    char opener[] = "xdg-open";
    char* argv[] = {opener, target.data(), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, opener, nullptr, nullptr, argv, environ);
    if (error != 0)
        return systemError("Cannot open " + target, error);
    return success();
}

} // namespace platform
