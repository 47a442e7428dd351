// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/verify/archive_test.h"

#include "ziptool/disk/system_error.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/extract/archive_source.h"
#include "ziptool/read/directory_reader.h"
#include "ziptool/verify/local_header_check.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace ziptool {

namespace {

// Enough entries that a batch costs one lock, few enough that a batch of the
// largest records stays small.
constexpr size_t batchSize = 64;

// The batches between the directory's reader and the workers, never more than
// a few per worker at once.
class BatchQueue {
public:
    explicit BatchQueue(size_t limit) : m_limit(limit) {}

    void push(std::vector<ArchiveEntry> batch) {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_batches.size() < m_limit || m_stopped; });
        if (m_stopped)
            return;
        m_batches.push_back(std::move(batch));
        m_ready.notify_one();
    }
    // Empty once the reader is done and every batch taken.
    std::vector<ArchiveEntry> pop() {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_batches.empty() || m_done; });
        if (m_batches.empty())
            return {};
        std::vector<ArchiveEntry> batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_room.notify_one();
        return batch;
    }
    void finish() {
        const std::lock_guard lock(m_mutex);
        m_done = true;
        m_ready.notify_all();
    }
    // A worker that failed (no memory) lets the reader stop waiting for room.
    void stop() {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_done = true;
        m_room.notify_all();
        m_ready.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::deque<std::vector<ArchiveEntry>> m_batches;
    size_t m_limit;
    bool m_done = false;
    bool m_stopped = false;
};

// What the workers found, gathered under one lock.
class Findings {
public:
    void add(std::vector<DamagedEntry>& list, DamagedEntry entry) {
        const std::lock_guard lock(m_mutex);
        list.push_back(std::move(entry));
    }
    TestOutcome& outcome() { return m_outcome; }

private:
    std::mutex m_mutex;
    TestOutcome m_outcome;
};

// Why the entry is damaged, or empty: its local header first, then its data.
std::string entryProblem(const NativeFile& archive, uint64_t fileSize, EntryData& data,
                         const ArchiveEntry& entry) {
    if (std::string problem = localHeaderProblem(archive, fileSize, entry); !problem.empty())
        return problem;
    const EntryData::Read read =
        data.read(entry, [](const uint8_t* /*data*/, size_t /*length*/) { return true; });
    return read.outcome == EntryData::Outcome::Complete ? std::string() : read.reason;
}

void checkBatches(BatchQueue& queue, const NativeFile& archive, uint64_t fileSize,
                  const std::string& hostPath, Findings& findings) {
    // Each worker's own: the libzip archive it may open is not to be shared.
    EntryData data(archive, fileSize, hostPath);
    for (std::vector<ArchiveEntry> batch = queue.pop(); !batch.empty(); batch = queue.pop()) {
        for (const ArchiveEntry& entry : batch) {
            if (std::string reason = data.unreadable(entry); !reason.empty()) {
                findings.add(findings.outcome().unchecked,
                             {entry.index, entry.name, "not tested: it " + reason});
                continue;
            }
            if (std::string problem = entryProblem(archive, fileSize, data, entry);
                !problem.empty())
                findings.add(findings.outcome().damaged,
                             {entry.index, entry.name, std::move(problem)});
        }
    }
}

// Why the archive as a whole does not end where its end record says; empty
// when it does. Bytes after the comment are no part of any zip file.
std::string trailingProblem(const NativeFile& archive, uint64_t fileSize) {
    const std::optional<DirectoryPlace> place = findDirectory(archive, fileSize);
    if (!place)
        return "its end record cannot be found again";
    const uint64_t end = place->commentOffset + place->commentLength;
    if (end < fileSize)
        return "the archive holds " + std::to_string(fileSize - end) +
               " bytes after its end record";
    return {};
}

// Hands the directory's entries to the workers in batches; the records that
// cannot be entries of this file are damaged as they are met.
platform::Status walkDirectory(ArchiveSource& source, BatchQueue& queue, Findings& findings) {
    std::vector<ArchiveEntry> batch;
    platform::Status walked = source.forEach(
        [&](const ArchiveEntry& entry) {
            ++findings.outcome().entries;
            batch.push_back(entry);
            if (batch.size() == batchSize)
                queue.push(std::exchange(batch, {}));
        },
        [&](std::string_view name, const std::string& reason) {
            ++findings.outcome().entries;
            // Its index is the count so far, in the directory's order.
            findings.add(findings.outcome().damaged,
                         {findings.outcome().entries - 1, std::string(name), reason});
        });
    if (!batch.empty())
        queue.push(std::move(batch));
    queue.finish();
    return walked;
}

void sortByIndex(std::vector<DamagedEntry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const DamagedEntry& a, const DamagedEntry& b) { return a.index < b.index; });
}

} // namespace

platform::Result<TestOutcome> testArchive(const std::string& hostPath, unsigned workers) {
    platform::Result<ArchiveSource> opened = ArchiveSource::open(hostPath);
    if (!opened)
        return opened.error();
    ArchiveSource source = std::move(opened).value();
    const NativeFile archive = openForReading(hostPath);
    const std::optional<FileStatus> status =
        archive.valid() ? statusOf(archive) : std::optional<FileStatus>();
    if (!status)
        return systemFailure("cannot open it", lastSystemError());
    workers = std::max(workers, 1u);
    BatchQueue queue(size_t{workers} * 4);
    Findings findings;
    platform::Status walked = platform::success();
    // Worker 0 reads the directory; the others test what it hands them.
    runOnWorkers(workers + 1, [&](unsigned worker, unsigned /*count*/) {
        if (worker != 0) {
            try {
                checkBatches(queue, archive, status->size, hostPath, findings);
            } catch (...) {
                queue.stop();
                throw;
            }
            return;
        }
        try {
            walked = walkDirectory(source, queue, findings);
        } catch (...) {
            queue.stop();
            throw;
        }
    });
    if (!walked)
        return walked.error();
    TestOutcome outcome = std::move(findings.outcome());
    outcome.archiveProblem = trailingProblem(archive, status->size);
    sortByIndex(outcome.damaged);
    sortByIndex(outcome.unchecked);
    return outcome;
}

} // namespace ziptool
