// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/update/update_plan.h"

#include "ziptool/compress/file_sampling.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/scan/source_entry.h"

#include <optional>
#include <string_view>

namespace ziptool {

namespace {

// The entry still shows the file as it is: same size, and the same time at the
// precision the entry keeps.
bool entryMatches(OldDirectory& directory, uint64_t index, const SourceEntry& file) {
    const std::optional<DirectoryRecord> record = directory.record(index);
    return record && record->size == file.size &&
           timeMatches(directory.storedTime(*record), file.mtime);
}

// Files that may go into the plan, sampled together on the worker threads
// (how to pack each, and which cannot be read), a batch at a time.
class Candidates {
public:
    static constexpr size_t batchSize = 16384;

    // The entry's path, the list reader's until its next call, is copied at once.
    void add(const SourceEntry& entry, int64_t replaces) {
        m_entries.emplace_back(entry);
        m_replaces.push_back(replaces);
    }
    bool full() const { return m_entries.size() >= batchSize; }

    // Puts the readable ones into the plan and leaves out the rest, naming
    // them, before anything is written: however many there are, the archive
    // is written once.
    platform::Status sampleInto(Plan& plan, const Scan& scan, unsigned workers,
                                uint64_t wholeLimit) {
        std::vector<const SourceEntry*> entries;
        entries.reserve(m_entries.size());
        for (const KeptEntry& kept : m_entries)
            entries.push_back(&kept.entry());
        const std::vector<Sample> samples = sampleFiles(scan, entries, workers, wholeLimit);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const SourceEntry& entry = m_entries[i].entry();
            if (samples[i].error != 0) {
                plan.unreadable.insert(m_entries[i].path());
                plan.skipped.push_back({scan.hostPath(entry), systemReason(samples[i].error)});
                continue;
            }
            if (platform::Status added = plan.fresh.add({entry, m_replaces[i], samples[i].packing});
                !added)
                return added;
            if (m_replaces[i] >= 0)
                plan.replaced[static_cast<size_t>(m_replaces[i])] = true;
            if (!entry.folder) {
                ++plan.files;
                plan.bytes += entry.size;
            }
        }
        m_entries.clear();
        m_replaces.clear();
        return platform::success();
    }

private:
    std::vector<KeptEntry> m_entries;
    std::vector<int64_t> m_replaces;
};

} // namespace

platform::Result<Plan> planFresh(const PlanInput& input) {
    Plan plan(input.makeFile, input.failure);
    OldDirectory* const directory = input.directory;
    const Scan& scan = input.scan;
    plan.replaced.assign(directory == nullptr ? 0 : directory->entries(), false);
    Candidates candidates;
    SourceList::Reader reader(scan.entries);
    while (const std::optional<SourceEntry> entry = reader.next()) {
        if (input.excluded.count(std::string_view(entry->path)) != 0)
            continue;
        const std::optional<uint64_t> old =
            directory == nullptr ? std::nullopt : directory->locate(entry->name());
        if (old && (entry->folder || (input.onlyChanged && input.damaged.count(*old) == 0 &&
                                      entryMatches(*directory, *old, *entry))))
            continue; // kept as it is
        candidates.add(*entry, old ? static_cast<int64_t>(*old) : -1);
        if (candidates.full()) {
            if (platform::Status sampled =
                    candidates.sampleInto(plan, scan, input.workers, input.wholeLimit);
                !sampled)
                return sampled.error();
        }
    }
    if (reader.error())
        return *reader.error();
    if (platform::Status sampled =
            candidates.sampleInto(plan, scan, input.workers, input.wholeLimit);
        !sampled)
        return sampled.error();
    if (platform::Status closed = plan.fresh.close(); !closed)
        return closed.error();
    return plan;
}

} // namespace ziptool
