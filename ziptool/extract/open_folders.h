// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/extract/target_folder.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace ziptool {

// The folders held open for the files waiting to be written into them, at
// most `limit` at once: files of many small folders each hold their own, and
// no number of them may run the process out of handles. It must outlive every
// folder it hands out.
class OpenFolders {
public:
    explicit OpenFolders(size_t limit) : m_limit(limit) {}
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;

    // The folder, shared by the files written into it; waits while `limit`
    // are held.
    std::shared_ptr<const TargetFolder> hold(TargetFolder folder) {
        {
            std::unique_lock lock(m_mutex);
            m_freed.wait(lock, [this] { return m_open < m_limit; });
            ++m_open;
        }
        return {new TargetFolder(std::move(folder)), [this](const TargetFolder* held) {
                    delete held;
                    const std::lock_guard lock(m_mutex);
                    --m_open;
                    m_freed.notify_one();
                }};
    }

private:
    size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    size_t m_open = 0;
};

} // namespace ziptool
