// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/win32/windows_api.h"
#include "ziptool/disk/worker_threads.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace ziptool {

// The process's affinity covers the cores of its processor group, which is
// what its threads run on unless they are sent elsewhere.
unsigned coresAtHand() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

} // namespace ziptool
