// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ziptool {

// Jobs done on threads of their own as they are handed over, each thread
// taking the jobs of its own lane, at most `waiting` of them held in all lanes
// at once: however many a walk hands over, the memory and the open handles
// they hold stay the same. Jobs handed to one lane are done one after another, in
// order; those of different lanes at once. With one thread, each job is done
// at once by the one handing it over. What a job throws is thrown by
// finish(), once every job has ended; the jobs after it are dropped.
template <typename Job> class BoundedWork {
public:
    BoundedWork(unsigned threads, size_t waiting, std::function<void(Job&)> work)
        : m_work(std::move(work)), m_waiting(std::max<size_t>(waiting, 1)) {
        if (threads < 2)
            return;
        for (unsigned i = 0; i < threads; ++i)
            m_lanes.push_back(std::make_unique<Lane>());
        try {
            for (unsigned i = 0; i < threads; ++i)
                m_threads.emplace_back([this, i] { serve(*m_lanes[i]); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~BoundedWork() { stop(); }
    BoundedWork(const BoundedWork&) = delete;
    BoundedWork& operator=(const BoundedWork&) = delete;

    unsigned lanes() const { return std::max<unsigned>(1, static_cast<unsigned>(m_lanes.size())); }

    // Into the lane taken modulo their number; waits while `waiting` are held.
    void hand(Job job, size_t lane = 0) {
        if (m_lanes.empty()) {
            doInline(job);
            return;
        }
        Lane& into = *m_lanes[lane % m_lanes.size()];
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_held < m_waiting || m_failure; });
        if (m_failure)
            return;
        into.jobs.push_back(std::move(job));
        ++m_held;
        into.ready.notify_one();
    }

    // Waits for every job handed over.
    void finish() {
        stop();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    struct Lane {
        std::deque<Job> jobs;
        std::condition_variable ready;
    };

    void doInline(Job& job) {
        if (m_failure)
            return;
        try {
            m_work(job);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void serve(Lane& lane) {
        for (;;) {
            std::unique_lock lock(m_mutex);
            lane.ready.wait(lock, [&] { return !lane.jobs.empty() || m_ending; });
            if (lane.jobs.empty())
                return;
            Job job = std::move(lane.jobs.front());
            lane.jobs.pop_front();
            --m_held;
            m_room.notify_one(); // only the one handing over waits for room
            lock.unlock();
            try {
                m_work(job);
            } catch (...) {
                lock.lock();
                if (!m_failure)
                    m_failure = std::current_exception();
                for (const std::unique_ptr<Lane>& each : m_lanes)
                    each->jobs.clear();
                m_held = 0;
                m_room.notify_all();
            }
        }
    }

    void stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        for (const std::unique_ptr<Lane>& lane : m_lanes)
            lane->ready.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    std::function<void(Job&)> m_work;
    size_t m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_room;
    size_t m_held = 0;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    bool m_ending = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

} // namespace ziptool
