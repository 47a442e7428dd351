// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_update.h"

#include "ziptool/archive_index.h"
#include "ziptool/archive_io.h"
#include "ziptool/compression_pipeline.h"
#include "ziptool/entry_check.h"
#include "ziptool/file_source.h"
#include "ziptool/native_file.h"
#include "ziptool/progress_report.h"
#include "ziptool/system_error.h"
#include "ziptool/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace ziptool {

namespace {

// Input held by finished and running compressions at once.
constexpr uint64_t pipelineBudget = 16u << 20;

unsigned workerCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

platform::Error notAnArchive(const ArchiveFile& file, const std::string& why) {
    return platform::Error{file.shownName() + " is not a readable zip archive (" + why +
                           "); it is left as it is"};
}

// The old archive's file, or none when the zip path holds nothing yet. An empty
// file is no archive, whatever libzip would make of it.
platform::Result<NativeFile> openOld(const ArchiveFile& file) {
    NativeFile old = openForReading(file.target());
    if (!old.valid()) {
        const SystemCode error = lastSystemError();
        if (isMissing(error))
            return NativeFile();
        return systemFailure("Cannot read " + file.shownName(), error);
    }
    const std::optional<FileStatus> info = statusOf(old);
    if (!info)
        return systemFailure("Cannot read " + file.shownName(), lastSystemError());
    if (!info->regular)
        return notAnArchive(file, "not a file");
    if (info->size == 0)
        return notAnArchive(file, "an empty file");
    return old;
}

// The archive opened for update: read from the old file, written to a new one.
platform::Result<Archive> openForUpdate(const ArchiveFile& file, Committed& committed,
                                        CommitGate& gate) {
    platform::Result<NativeFile> old = openOld(file);
    if (!old)
        return old.error();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = archiveSource(file, std::move(old).value(), committed, gate, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_CREATE, &error);
    if (archive == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (code == ZIP_ER_MEMORY)
            throw std::bad_alloc(); // the tool's failure, not the archive's
        // The source reads by offset and never fails a seek: a seek error is
        // libzip's finding that an offset the archive gives lies out of reach.
        if (code == ZIP_ER_READ || code == ZIP_ER_OPEN)
            return platform::Error{"Cannot read " + file.shownName() + ": " + text};
        return notAnArchive(file, text);
    }
    zip_error_fini(&error);
    return Archive(archive);
}

// The entry still shows the file as it is: same size, and the same time at the
// precision the entry keeps.
bool entryMatches(zip_t* archive, zip_uint64_t index, const SourceEntry& file) {
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0 || st.size != file.size)
        return false;
    return timeMatches(storedTimeOf(archive, index, st), file.mtime);
}

// Files left out of this update: they could not be read.
using Excluded = std::set<const SourceEntry*>;

// The files to store anew, in name order.
std::vector<FreshFile> planFresh(zip_t* archive, const Scan& scan, bool onlyChanged,
                                 const Excluded& excluded, const std::set<zip_uint64_t>& damaged) {
    std::vector<FreshFile> fresh;
    for (const SourceEntry& entry : scan.entries) {
        if (excluded.count(&entry) != 0)
            continue;
        FreshFile file;
        file.entry = &entry;
        file.replaces = locateEntry(archive, entry.name());
        if (file.replaces < 0) {
            fresh.push_back(file);
            continue;
        }
        const auto at = static_cast<zip_uint64_t>(file.replaces);
        const bool kept = entry.folder || (onlyChanged && damaged.count(at) == 0 &&
                                           entryMatches(archive, at, entry));
        if (!kept)
            fresh.push_back(file);
    }
    // Held until the archive is closed, beside libzip's own entries.
    fresh.shrink_to_fit();
    std::sort(fresh.begin(), fresh.end(), [](const FreshFile& a, const FreshFile& b) {
        return std::strcmp(a.entry->name(), b.entry->name()) < 0;
    });
    return fresh;
}

bool addNew(FreshFile& file, WriteShared& shared) {
    const SourceEntry& entry = *file.entry;
    zip_t* to = shared.archive;
    const zip_int64_t added = entry.folder
                                  ? zip_dir_add(to, entry.name(), nameEncoding(entry.name()))
                                  : addFile(file, shared);
    if (added < 0)
        return false;
    const auto at = static_cast<zip_uint64_t>(added);
    // Unix modes on every system: extracted, a file is rw-r--r--, a folder rwxr-xr-x.
    constexpr zip_uint32_t folderMode = 0040755;
    constexpr zip_uint32_t fileMode = 0100644;
    setModificationTime(to, at, entry.mtime);
    zip_file_set_external_attributes(to, at, 0, ZIP_OPSYS_UNIX,
                                     (entry.folder ? folderMode : fileMode) << 16);
    return true;
}

// The pipeline's jobs of a file: the whole file, or the chunks of a large one.
uint64_t jobCount(const FreshFile& file) {
    if (file.entry->folder || file.sample.packing == Packing::Store)
        return 0;
    if (file.sample.packing == Packing::Whole)
        return 1;
    return (file.entry->size + chunkSize - 1) / chunkSize;
}

// Numbers each file's first job, in the order libzip will write the entries.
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

// One attempt at writing the new archive; files that change while being read
// end it, and are named in problems.
platform::Status writeArchive(const ArchiveFile& file, Archive opened, const Scan& scan,
                              std::vector<FreshFile>& fresh, ReadProblems& problems,
                              const Committed& committed, const PathNamer& shownPath,
                              ProgressReport& progress) {
    for (const FreshFile& entry : fresh)
        if (entry.replaces >= 0)
            zip_delete(opened.get(), static_cast<zip_uint64_t>(entry.replaces));
    numberJobs(fresh);
    CompressionPipeline pipeline(scan.root, jobsOf(fresh), workerCount(), pipelineBudget);
    WriteShared shared{opened.get(), scan, pipeline, problems, progress, {}};
    // Discarded, the archive closes the source being read, which reads through
    // shared: it goes first.
    Archive archive = std::move(opened);
    reportStart(fresh, progress);
    for (FreshFile& added : fresh) {
        if (!addNew(added, shared))
            return platform::Error{"Cannot add " + shownPath(scan.hostPath(*added.entry)) + ": " +
                                   archiveError(archive.get())};
    }
    if (zip_close(archive.get()) == 0) {
        // zip_close freed it; on failure the archive stays open for the deleter to discard.
        static_cast<void>(archive.release());
        return platform::success();
    }
    if (!problems.fatal.empty())
        return platform::Error{problems.fatal};
    if (!committed.status)
        return committed.status.error();
    if (zip_error_code_zip(zip_get_error(archive.get())) == ZIP_ER_MEMORY)
        throw std::bad_alloc(); // the tool's failure, not the archive's
    return platform::Error{"Cannot write " + file.shownName() + ": " + archiveError(archive.get())};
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
std::vector<std::string> damagedKept(zip_t* archive, const std::set<zip_uint64_t>& damaged,
                                     const std::vector<FreshFile>& fresh, const ArchiveFile& file) {
    std::vector<std::string> warnings;
    for (const zip_uint64_t index : damaged) {
        const bool replaced = std::any_of(fresh.begin(), fresh.end(), [&](const FreshFile& f) {
            return f.replaces == static_cast<zip_int64_t>(index);
        });
        if (replaced)
            continue;
        const char* name = zip_get_name(archive, index, 0);
        warnings.push_back("the entry " + std::string(name == nullptr ? "?" : name) + " of " +
                           file.shownName() +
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
                                              bool onlyChanged, const PathNamer& shownPath,
                                              ProgressReport& progress) {
    UpdateOutcome outcome;
    if (onlyChanged && archiveHoldsUnchanged(file.target(), scan))
        return outcome; // nothing would change: the archive stays as it is
    Excluded excluded;
    // Entries whose data fail their check, known once a check has ended: an
    // entry copied unread would carry its damage on.
    std::optional<std::set<zip_uint64_t>> damaged;
    for (;;) {
        Committed committed;
        CommitGate gate;
        platform::Result<Archive> opened = openForUpdate(file, committed, gate);
        if (!opened)
            return opened.error();
        Archive archive = std::move(opened).value();

        const std::set<zip_uint64_t> none;
        std::vector<FreshFile> fresh =
            planFresh(archive.get(), scan, onlyChanged, excluded, damaged ? *damaged : none);
        if (fresh.empty())
            return outcome; // nothing would change: the archive stays as it is
        sample(scan, fresh);
        leaveOutUnreadable(scan, fresh, excluded, outcome);
        if (fresh.empty())
            return outcome;
        // The first write checks the old entries beside it, and is held back if
        // any is damaged: the next one takes those whose files are unchanged anew.
        std::optional<EntryCheck> check;
        const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
        if (!damaged && entries > 0) {
            check.emplace(file.target(), static_cast<uint64_t>(entries), workerCount());
            gate.mayCommit = [&check] { return check->damaged().empty(); };
        }
        const std::vector<std::string> warnings =
            damagedKept(archive.get(), damaged ? *damaged : none, fresh, file);

        ReadProblems problems;
        const platform::Status written = writeArchive(file, std::move(archive), scan, fresh,
                                                      problems, committed, shownPath, progress);
        if (check)
            damaged = check->damaged(); // the same old archive the next time
        if (!written) {
            if (gate.failure)
                std::rethrow_exception(gate.failure);
            if (gate.heldBack)
                continue;
            if (problems.files.empty() || !problems.fatal.empty())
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
