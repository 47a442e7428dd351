// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace ziptool {

// The machine's count alone would start a worker for every core of the
// machine on the two cores `taskset -c 0,1` leaves, each taking its turn.
unsigned coresAtHand() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

} // namespace ziptool
