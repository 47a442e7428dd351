// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/archive_place.h"

#include <functional>
#include <memory>
#include <utility>

namespace ziptool {

// One run's claim on an archive, held from before it reads the old archive until
// the new one is in place, so that two runs on one archive cannot lose each
// other's files. Nothing of it outlives the run, however the run ends.
class ArchiveLock {
public:
    enum class Wait { Yes, No };

    // Takes the claim, waiting for another run to let go of it (onWait is told
    // once, when waiting starts), or failing at once with Wait::No.
    static platform::Result<std::unique_ptr<ArchiveLock>>
    acquire(const ArchivePlace& place, Wait wait, const std::function<void()>& onWait);

    // held: what the claim is taken on, locked; none where no claim is needed.
    explicit ArchiveLock(NativeFile held) : m_held(std::move(held)) {}
    ~ArchiveLock();
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

private:
    NativeFile m_held; // what the claim is taken on, locked
};

} // namespace ziptool
