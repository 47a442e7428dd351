// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/disk/worker_threads.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ziptool {

// Hands out work by number: the calling thread is worker 0 and started threads take 1 to count -
// 1, each call wrapped so that an exception is caught inside its thread. The mutex guards the one
// failure slot, which keeps the first exception and drops later ones.
void runOnWorkers(unsigned count, const std::function<void(unsigned, unsigned)>& work) {
    count = std::max(1u, count);
    std::exception_ptr failure;
    std::mutex mutex;
    const auto guarded = [&](unsigned worker) {
        try {
            work(worker, count);
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned worker = 1; worker < count; ++worker)
            threads.emplace_back(guarded, worker);
        guarded(0);
    } catch (...) {
        const std::lock_guard lock(mutex);
        if (!failure)
            failure = std::current_exception();
    }
    // Joined before rethrowing: destroying a joinable std::thread terminates the process, and the
    // workers use this function's locals by reference.
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ziptool
