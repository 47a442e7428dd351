// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/run.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <malloc.h>

int main(int argc, char** argv) {
    // Past a file-size limit a write should fail like one on a full disk, so that
    // the tool can clean up, rather than end the tool on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    // Each entry's DOS time is converted through the local time zone; without
    // TZ the C library looks at /etc/localtime again for every entry.
    ::setenv("TZ", ":/etc/localtime", 0);
    // Buffers of a MiB and more (a large file's pieces and their deflated
    // data) are mapped each on its own and unmapped when freed. Left to glibc's
    // moving threshold they come from the arena of the thread that made them
    // and stay with it once freed: with a thread per core, a large file kept
    // several times the pipeline's budget resident.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return static_cast<int>(ziptool::run(arguments, std::cout, std::cerr));
}
