// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <functional>

namespace ziptool {

// Runs work(worker, count) on `count` threads, the calling one among them, and
// waits for all. What any of them throws (no memory, a thread that could not be
// started) is thrown here once every started thread has ended, so that the tool
// can fail cleanly instead of ending on the spot.
void runOnWorkers(unsigned count, const std::function<void(unsigned worker, unsigned count)>& work);

// The cores this process may run on (at least one): all of the machine's unless
// it was held to fewer (taskset, a job object's or a container's CPU set).
unsigned coresAtHand();

} // namespace ziptool
