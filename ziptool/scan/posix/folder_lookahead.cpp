// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/scan/posix/folder_lookahead.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>

namespace ziptool {

namespace {

// Enough folders ahead to keep every thread busy while the walk takes one.
constexpr size_t heldPerThread = 4;
// A folder of many names held ahead costs memory, not only a descriptor.
constexpr size_t mostNamesHeld = 64u << 10;
// How long the walk looks for a listing nearly made before it sleeps.
constexpr int spinsBeforeSleep = 200;

} // namespace

struct FolderLookahead::Job {
    enum class State { Waiting, Listing, Listed, Taken };
    SharedFolder parent;
    std::string entry;
    Key key;
    // Changed under the lock; read without it only by the walk, waiting.
    std::atomic<State> state = State::Waiting;
    FolderListing listing;
    bool outOfMemory = false; // the thread could not list it: the walk does
};

namespace {

// The heap's order: the key the walk comes to first on top.
bool laterInTheWalk(const std::shared_ptr<FolderLookahead::Job>& a,
                    const std::shared_ptr<FolderLookahead::Job>& b) {
    return b->key < a->key;
}

} // namespace

FolderLookahead::FolderLookahead(unsigned threads) {
    try {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads only list less ahead; none leaves the walk to list all.
    }
}

FolderLookahead::~FolderLookahead() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_mayBegin.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::shared_ptr<FolderLookahead::Job> FolderLookahead::ask(const SharedFolder& parent,
                                                           std::string entry, Key key) {
    if (m_threads.empty())
        return nullptr;
    auto job = std::make_shared<Job>();
    job->parent = parent;
    job->entry = std::move(entry);
    job->key = std::move(key);
    bool begins = false;
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(job);
        std::push_heap(m_waiting.begin(), m_waiting.end(), laterInTheWalk);
        begins = mayBegin();
    }
    if (begins)
        m_mayBegin.notify_one();
    return job;
}

FolderListing FolderLookahead::take(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(m_mutex);
    if (job->state == Job::State::Waiting) {
        // Not begun: the walk lists it now rather than wait for a thread. It
        // leaves the heap when a thread comes to it.
        job->state = Job::State::Taken;
        lock.unlock();
        return listFolder(dirfd(job->parent.get()), job->entry);
    }
    if (job->state != Job::State::Listed) {
        // A thread is listing it and is about to end: waking from a sleep
        // would take longer than the rest of the listing.
        lock.unlock();
        for (int spins = 0; spins < spinsBeforeSleep && job->state != Job::State::Listed; ++spins)
            std::this_thread::yield();
        lock.lock();
    }
    m_listed.wait(lock, [&] { return job->state == Job::State::Listed; });
    job->state = Job::State::Taken;
    const bool wasFull = !mayBegin();
    --m_held;
    m_heldNames -= job->listing.names.size();
    FolderListing listing = std::move(job->listing);
    const bool again = job->outOfMemory;
    const bool begins = wasFull && mayBegin() && !m_waiting.empty();
    lock.unlock();
    // Threads wait only while what is held ahead is full.
    if (begins)
        m_mayBegin.notify_all();
    if (again)
        return listFolder(dirfd(job->parent.get()), job->entry);
    return listing;
}

bool FolderLookahead::mayBegin() const {
    return m_held < heldPerThread * m_threads.size() && m_heldNames < mostNamesHeld;
}

void FolderLookahead::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_mayBegin.wait(lock, [&] { return m_stopping || (!m_waiting.empty() && mayBegin()); });
        if (m_stopping)
            return;
        std::pop_heap(m_waiting.begin(), m_waiting.end(), laterInTheWalk);
        const std::shared_ptr<Job> job = std::move(m_waiting.back());
        m_waiting.pop_back();
        if (job->state != Job::State::Waiting)
            continue; // the walk listed it itself
        job->state = Job::State::Listing;
        ++m_held;
        lock.unlock();
        FolderListing listing;
        bool outOfMemory = false;
        try {
            listing = listFolder(dirfd(job->parent.get()), job->entry);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        lock.lock();
        job->listing = std::move(listing);
        job->outOfMemory = outOfMemory;
        m_heldNames += job->listing.names.size();
        job->state = Job::State::Listed;
        // Only the walk waits for a listing, and only for the one it takes.
        m_listed.notify_one();
    }
}

} // namespace ziptool
