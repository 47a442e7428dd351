// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ziptool {

// Jobs done on threads of their own as they are handed over, at most `waiting`
// of them held at once: however many a walk hands over, the memory and the
// open handles they hold stay the same. With one thread, each job is done at
// once by the one handing it over. What a job throws is thrown by finish(),
// once every job has ended; the jobs after it are dropped.
template <typename Job> class BoundedWork {
public:
    BoundedWork(unsigned threads, size_t waiting, std::function<void(Job&)> work)
        : m_work(std::move(work)), m_waiting(std::max<size_t>(waiting, 1)) {
        if (threads < 2)
            return;
        try {
            for (unsigned i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { serve(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~BoundedWork() { stop(); }
    BoundedWork(const BoundedWork&) = delete;
    BoundedWork& operator=(const BoundedWork&) = delete;

    void hand(Job job) {
        if (m_threads.empty()) {
            doInline(job);
            return;
        }
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_jobs.size() < m_waiting || m_failure; });
        if (m_failure)
            return;
        m_jobs.push_back(std::move(job));
        m_ready.notify_one();
    }

    // Waits for every job handed over.
    void finish() {
        stop();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void doInline(Job& job) {
        if (m_failure)
            return;
        try {
            m_work(job);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void serve() {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_jobs.empty() || m_ending; });
            if (m_jobs.empty())
                return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_room.notify_one();
            lock.unlock();
            try {
                m_work(job);
            } catch (...) {
                lock.lock();
                if (!m_failure)
                    m_failure = std::current_exception();
                m_jobs.clear();
                m_room.notify_all();
            }
        }
    }

    void stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    std::function<void(Job&)> m_work;
    size_t m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Job> m_jobs;
    bool m_ending = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

} // namespace ziptool
