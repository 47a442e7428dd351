// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The writers' queue of an extraction: jobs of different lanes done on
// several threads at once, those of one lane in order, never more held than it
// may hold, and a job's failure reported once all have ended.
#include "ziptool/extract/bounded_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each job waits until every thread holds one: done one after another, they
// would wait out their time instead.
TEST(BoundedWorkTest, JobsOfEveryLaneRunAtOnce) {
    constexpr unsigned threads = 4;
    std::mutex mutex;
    std::condition_variable all;
    unsigned running = 0;
    unsigned together = 0;
    ziptool::BoundedWork<int> work(threads, 2, [&](int&) {
        std::unique_lock lock(mutex);
        ++running;
        all.notify_all();
        if (all.wait_for(lock, 20s, [&] { return running >= threads; }))
            ++together;
    });
    for (int job = 0; job < static_cast<int>(threads); ++job)
        work.hand(job, static_cast<size_t>(job));
    work.finish();
    EXPECT_EQ(threads, together);
}

// A lane's jobs (a folder's files) are done one after another, in the order
// handed over, whatever the other lanes do.
TEST(BoundedWorkTest, JobsOfOneLaneRunInOrder) {
    constexpr unsigned threads = 4;
    std::mutex mutex;
    std::vector<std::vector<int>> done(threads);
    std::atomic<int> inLaneZero = 0;
    std::atomic<bool> overlapped = false;
    ziptool::BoundedWork<int> work(threads, 8, [&](int& job) {
        const size_t lane = static_cast<size_t>(job) % threads;
        if (lane == 0 && ++inLaneZero > 1)
            overlapped = true;
        std::this_thread::sleep_for(100us);
        {
            const std::lock_guard lock(mutex);
            done[lane].push_back(job);
        }
        if (lane == 0)
            --inLaneZero;
    });
    for (int job = 0; job < 400; ++job)
        work.hand(job, static_cast<size_t>(job) % threads);
    work.finish();
    EXPECT_FALSE(overlapped);
    for (size_t lane = 0; lane < threads; ++lane) {
        EXPECT_EQ(100u, done[lane].size());
        EXPECT_TRUE(std::is_sorted(done[lane].begin(), done[lane].end())) << lane;
    }
}

// However many jobs are handed over, no more than the threads' and the
// waiting ones are held at any time: handing over waits for room.
TEST(BoundedWorkTest, HoldsNoMoreThanItMay) {
    constexpr unsigned threads = 3;
    constexpr size_t waiting = 2;
    std::atomic<int> handed = 0;
    std::atomic<int> done = 0;
    std::atomic<int> most = 0;
    ziptool::BoundedWork<int> work(threads, waiting, [&](int&) {
        std::this_thread::sleep_for(1ms);
        ++done;
    });
    for (int job = 0; job < 200; ++job) {
        work.hand(job, static_cast<size_t>(job));
        ++handed;
        most = std::max(most.load(), handed - done);
    }
    work.finish();
    EXPECT_EQ(200, done);
    // Those held, and those the threads have taken.
    EXPECT_LE(most, static_cast<int>(threads + waiting + 1));
}

// A job that throws: the rest may be dropped, and finish() throws it, on
// threads and with one thread alike.
TEST(BoundedWorkTest, AFailedJobIsThrownOnceAllHaveEnded) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::atomic<int> done = 0;
        ziptool::BoundedWork<int> work(threads, 4, [&](int& job) {
            if (job == 7)
                throw std::runtime_error("no memory");
            ++done;
        });
        for (int job = 0; job < 50; ++job)
            work.hand(job, static_cast<size_t>(job));
        EXPECT_THROW(work.finish(), std::runtime_error);
        EXPECT_LT(done, 50);
    }
}

} // namespace
