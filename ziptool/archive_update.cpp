// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_update.h"

#include "ziptool/compression_pipeline.h"
#include "ziptool/directory_reader.h"
#include "ziptool/entry_check.h"
#include "ziptool/entry_copy.h"
#include "ziptool/fresh_entry.h"
#include "ziptool/native_file.h"
#include "ziptool/old_directory.h"
#include "ziptool/progress_report.h"
#include "ziptool/system_error.h"
#include "ziptool/zip_stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <variant>

namespace ziptool {

namespace {

// Asked, when set, just before the new archive would take the old one's place:
// false holds it back (heldBack), and what it throws is kept for the caller.
struct CommitGate {
    std::function<bool()> mayCommit;
    bool heldBack = false;
    std::exception_ptr failure;
};

// Input held by finished and running compressions at once.
constexpr uint64_t pipelineBudget = 16u << 20;

unsigned workerCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

platform::Error notAnArchive(const ArchiveFile& file, const std::string& why) {
    return platform::Error{file.shownName() + " is not a readable zip archive (" + why +
                           "); it is left as it is"};
}

// The archive being updated: its file, which the entries kept are copied
// from, and its directory. It stays where it is made, since the directory
// reads through the file.
struct OldArchive {
    NativeFile file;
    FileStatus status;
    std::optional<OldDirectory> directory;
};
using Old = std::unique_ptr<OldArchive>;

platform::Error unreadable(const ArchiveFile& file) {
    return systemFailure("Cannot read " + file.shownName(), lastSystemError());
}

// The old archive opened for reading, or none when the zip path holds nothing
// yet. An empty file is no archive, whatever a reader would make of it.
platform::Result<Old> openOld(const ArchiveFile& file) {
    NativeFile opened = openForReading(file.target());
    if (!opened.valid()) {
        if (isMissing(lastSystemError()))
            return Old();
        return unreadable(file);
    }
    const std::optional<FileStatus> info = statusOf(opened);
    if (!info)
        return unreadable(file);
    if (!info->regular)
        return notAnArchive(file, "not a file");
    if (info->size == 0)
        return notAnArchive(file, "an empty file");
    auto old = std::make_unique<OldArchive>(OldArchive{std::move(opened), *info, {}});
    std::variant<OldDirectory, std::string> directory = OldDirectory::read(old->file, info->size);
    if (const std::string* why = std::get_if<std::string>(&directory))
        return notAnArchive(file, *why);
    old->directory.emplace(std::move(std::get<OldDirectory>(directory)));
    return old;
}

// The entry still shows the file as it is: same size, and the same time at the
// precision the entry keeps.
bool entryMatches(OldDirectory& directory, uint64_t index, const SourceEntry& file) {
    const std::optional<DirectoryRecord> record = directory.record(index);
    return record && record->size == file.size &&
           timeMatches(directory.storedTime(*record), file.mtime);
}

// Files left out of this update: they could not be read.
using Excluded = std::set<const SourceEntry*>;

// The files to store anew, in name order.
std::vector<FreshFile> planFresh(OldDirectory* directory, const Scan& scan, bool onlyChanged,
                                 const Excluded& excluded, const std::set<uint64_t>& damaged) {
    std::vector<FreshFile> fresh;
    for (const SourceEntry& entry : scan.entries) {
        if (excluded.count(&entry) != 0)
            continue;
        FreshFile file;
        file.entry = &entry;
        const std::optional<uint64_t> old =
            directory == nullptr ? std::nullopt : directory->locate(entry.name());
        if (!old) {
            fresh.push_back(file);
            continue;
        }
        file.replaces = static_cast<int64_t>(*old);
        const bool kept = entry.folder || (onlyChanged && damaged.count(*old) == 0 &&
                                           entryMatches(*directory, *old, entry));
        if (!kept)
            fresh.push_back(file);
    }
    // Held until the archive is written.
    fresh.shrink_to_fit();
    std::sort(fresh.begin(), fresh.end(), [](const FreshFile& a, const FreshFile& b) {
        return std::strcmp(a.entry->name(), b.entry->name()) < 0;
    });
    return fresh;
}

// The pipeline's jobs of a file: the whole file, or the chunks of a large one.
uint64_t jobCount(const FreshFile& file) {
    if (file.entry->folder || file.sample.packing == Packing::Store)
        return 0;
    if (file.sample.packing == Packing::Whole)
        return 1;
    return (file.entry->size + chunkSize - 1) / chunkSize;
}

// Numbers each file's first job, in the order the entries are written.
void numberJobs(std::vector<FreshFile>& fresh) {
    uint64_t next = 0;
    for (FreshFile& file : fresh) {
        file.slot = next;
        next += jobCount(file);
    }
}

// The jobs in that order, made as the pipeline asks for them.
JobSource jobsOf(const std::vector<FreshFile>& fresh) {
    return
        [&fresh, file = size_t{0}, chunk = uint64_t{0}]() mutable -> std::optional<CompressionJob> {
            for (; file < fresh.size(); ++file, chunk = 0) {
                const SourceEntry& entry = *fresh[file].entry;
                const uint64_t jobs = jobCount(fresh[file]);
                if (chunk == jobs)
                    continue;
                if (fresh[file].sample.packing == Packing::Whole) {
                    ++file;
                    return CompressionJob{&entry, 0, entry.size, true, true};
                }
                const uint64_t offset = chunk++ * chunkSize;
                return CompressionJob{&entry, offset, std::min(chunkSize, entry.size - offset),
                                      false, chunk == jobs};
            }
            return std::nullopt;
        };
}

// Tells the watcher how much this write is to store.
void reportStart(const std::vector<FreshFile>& fresh, ProgressReport& progress) {
    uint64_t files = 0;
    uint64_t bytes = 0;
    for (const FreshFile& entry : fresh) {
        if (entry.entry->folder)
            continue;
        ++files;
        bytes += entry.entry->size;
    }
    progress.starting(files, bytes);
}

// Copies the old entries that no fresh file replaces, in the old archive's
// order, each as it lies, reading the directory that was indexed once more.
platform::Status copyKept(OldArchive& old, const std::vector<FreshFile>& fresh, ZipStream& stream,
                          const ArchiveFile& file) {
    std::vector<uint64_t> replaced;
    for (const FreshFile& entry : fresh)
        if (entry.replaces >= 0)
            replaced.push_back(static_cast<uint64_t>(entry.replaces));
    std::sort(replaced.begin(), replaced.end());
    DirectoryReader reader(old.file, old.directory->place());
    ReadAhead ahead(old.file, old.status.size);
    auto next = replaced.begin();
    for (uint64_t index = 0; index < old.directory->entries(); ++index) {
        const std::optional<DirectoryRecord> record = reader.next();
        if (!record)
            return unreadable(file);
        if (next != replaced.end() && *next == index) {
            ++next;
            continue;
        }
        if (platform::Status copied = copyEntry(ahead, *record, stream, file.shownName()); !copied)
            return copied;
    }
    return platform::success();
}

bool mayCommit(CommitGate& gate) {
    if (!gate.mayCommit)
        return true;
    try {
        return gate.mayCommit();
    } catch (...) {
        gate.failure = std::current_exception();
        return false;
    }
}

// One attempt at writing the new archive: the old entries kept, then the
// fresh ones, then the directory. Files that change while being read end it,
// and are named in problems. Once written whole, and if the gate lets it, it
// takes the old archive's place.
platform::Status writeArchive(const ArchiveFile& file, Old old, const Scan& scan,
                              std::vector<FreshFile>& fresh, ReadProblems& problems,
                              Committed& committed, CommitGate& gate, ProgressReport& progress) {
    platform::Result<TemporaryArchive> created = file.createTemporary();
    if (!created)
        return created.error();
    TemporaryArchive temporary = std::move(created).value();
    numberJobs(fresh);
    // Compressing the fresh files while the kept entries are copied.
    CompressionPipeline pipeline(scan.root, jobsOf(fresh), workerCount(), pipelineBudget);
    ZipStream stream(
        temporary.file(), [&file] { return file.createTemporary(); }, file.shownName());
    reportStart(fresh, progress);
    if (old) {
        if (platform::Status copied = copyKept(*old, fresh, stream, file); !copied)
            return copied;
    }
    FreshWrite write{scan, pipeline, stream, problems, progress, {}};
    for (const FreshFile& added : fresh) {
        if (platform::Status written = writeFresh(added, write); !written)
            return written;
    }
    const std::vector<uint8_t> comment = old ? old->directory->comment() : std::vector<uint8_t>{};
    if (platform::Status finished = stream.finish(comment); !finished)
        return finished;
    if (!mayCommit(gate)) {
        gate.heldBack = true;
        return platform::Error{"held back"};
    }
    const bool creating = !old;
    // Windows replaces no file that is still open, even by this process;
    // nothing reads the old archive once the new one is written.
    old.reset();
    committed = file.commit(std::move(temporary), creating);
    if (!committed.status)
        return committed.status.error();
    return platform::success();
}

// Leaves out the files that cannot be opened, naming them, before anything is
// written: however many there are, the archive is written once.
void leaveOutUnreadable(const Scan& scan, std::vector<FreshFile>& fresh, Excluded& excluded,
                        UpdateOutcome& outcome) {
    const auto unreadable = [&](const FreshFile& file) {
        if (file.sample.error == 0)
            return false;
        excluded.insert(file.entry);
        outcome.skipped.push_back({scan.hostPath(*file.entry), systemReason(file.sample.error)});
        return true;
    };
    fresh.erase(std::remove_if(fresh.begin(), fresh.end(), unreadable), fresh.end());
}

// Damaged entries that no fresh copy replaces stay as they are, and are named.
std::vector<std::string> damagedKept(OldDirectory& directory, const std::set<uint64_t>& damaged,
                                     const std::vector<FreshFile>& fresh, const ArchiveFile& file) {
    std::vector<std::string> warnings;
    for (const uint64_t index : damaged) {
        const bool replaced = std::any_of(fresh.begin(), fresh.end(), [&](const FreshFile& f) {
            return f.replaces == static_cast<int64_t>(index);
        });
        if (replaced)
            continue;
        const std::optional<DirectoryRecord> record = directory.record(index);
        const std::string name = record ? std::string(record->name) : "?";
        warnings.push_back("the entry " + name + " of " + file.shownName() +
                           " fails its check and has no file to take it from: it is kept as it is");
    }
    return warnings;
}

// How to pack each file, and which cannot be read.
void sample(const Scan& scan, std::vector<FreshFile>& fresh) {
    std::vector<const SourceEntry*> entries;
    entries.reserve(fresh.size());
    for (const FreshFile& file : fresh)
        entries.push_back(file.entry);
    const std::vector<Sample> samples = sampleFiles(scan, entries, workerCount());
    for (size_t i = 0; i < fresh.size(); ++i)
        fresh[i].sample = samples[i];
}

} // namespace

platform::Result<UpdateOutcome> updateArchive(const ArchiveFile& file, const Scan& scan,
                                              bool onlyChanged, ProgressReport& progress) {
    UpdateOutcome outcome;
    Excluded excluded;
    // Entries whose data fail their check, known once a check has ended: an
    // entry copied unread would carry its damage on.
    std::optional<std::set<uint64_t>> damaged;
    for (;;) {
        platform::Result<Old> opened = openOld(file);
        if (!opened)
            return opened.error();
        Old old = std::move(opened).value();
        OldDirectory* directory = old ? &*old->directory : nullptr;

        const std::set<uint64_t> none;
        std::vector<FreshFile> fresh =
            planFresh(directory, scan, onlyChanged, excluded, damaged ? *damaged : none);
        if (directory != nullptr && directory->failed())
            return unreadable(file);
        if (fresh.empty())
            return outcome; // nothing would change: the archive stays as it is
        sample(scan, fresh);
        leaveOutUnreadable(scan, fresh, excluded, outcome);
        if (fresh.empty())
            return outcome;
        // The first write checks the old entries beside it, and is held back if
        // any is damaged: the next one takes those whose files are unchanged anew.
        CommitGate gate;
        std::optional<EntryCheck> check;
        const uint64_t entries = directory == nullptr ? 0 : directory->entries();
        if (!damaged && entries > 0) {
            check.emplace(file.target(), entries, workerCount());
            gate.mayCommit = [&check] { return check->damaged().empty(); };
        }
        const std::vector<std::string> warnings =
            directory == nullptr ? std::vector<std::string>{}
                                 : damagedKept(*directory, damaged ? *damaged : none, fresh, file);

        ReadProblems problems;
        Committed committed;
        const platform::Status written =
            writeArchive(file, std::move(old), scan, fresh, problems, committed, gate, progress);
        if (check)
            damaged = check->damaged(); // the same old archive the next time
        if (!written) {
            if (gate.failure)
                std::rethrow_exception(gate.failure);
            if (gate.heldBack)
                continue;
            if (!problems.fatal.empty())
                return platform::Error{problems.fatal};
            if (problems.files.empty())
                return written.error();
            // A file changed under us: leave it out and write the archive again.
            for (const ReadProblem& problem : problems.files) {
                excluded.insert(problem.file);
                outcome.skipped.push_back({scan.hostPath(*problem.file), problem.reason});
            }
            continue;
        }
        outcome.written = true;
        outcome.warnings = warnings;
        outcome.warnings.insert(outcome.warnings.end(), committed.warnings.begin(),
                                committed.warnings.end());
        return outcome;
    }
}

} // namespace ziptool
