// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/run.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    // Past a file-size limit a write should fail like one on a full disk, so that
    // the tool can clean up, rather than end the tool on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    // Each entry's DOS time is converted through the local time zone; without
    // TZ the C library looks at /etc/localtime again for every entry.
    ::setenv("TZ", ":/etc/localtime", 0);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return static_cast<int>(ziptool::run(arguments, std::cout, std::cerr));
}
