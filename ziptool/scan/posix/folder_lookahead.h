// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/scan/posix/folder_listing.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ziptool {

// Lists folders ahead of a walk, on threads of their own. A walk of many small
// folders spends its time in the system's calls for each name, one after the
// other; here the folders it will enter next are listed at once, the next
// first (the walk's order is the order of the keys), while it takes the
// listings in its own order. What is held ahead is bounded, in folders (each
// an open descriptor) and in names.
class FolderLookahead {
public:
    struct Job;
    // Where a folder stands in the walk's order: the places of its folders
    // among their parents' names, from the top down.
    using Key = std::vector<uint32_t>;

    // No threads: every folder is listed by the walk itself.
    explicit FolderLookahead(unsigned threads);
    ~FolderLookahead();
    FolderLookahead(const FolderLookahead&) = delete;
    FolderLookahead& operator=(const FolderLookahead&) = delete;

    // The folder `entry` below parent is to be listed ahead; none when no
    // thread lists ahead.
    std::shared_ptr<Job> ask(const SharedFolder& parent, std::string entry, Key key);
    // The listing of a folder asked for: made here when no thread has begun it.
    FolderListing take(const std::shared_ptr<Job>& job);

private:
    void work();
    bool mayBegin() const;

    std::mutex m_mutex;
    std::condition_variable m_mayBegin;          // the threads': a folder to list, and room for it
    std::condition_variable m_listed;            // the walk's: the folder it takes is listed
    std::vector<std::shared_ptr<Job>> m_waiting; // a heap, the walk's next on top
    size_t m_held = 0;                           // folders begun and not yet taken
    size_t m_heldNames = 0;                      // the names in those listed
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace ziptool
