// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/update/archive_update.h"

#include "zipprotocol/archive_comment.h"

#include "ziptool/compress/compression_pipeline.h"
#include "ziptool/compress/packing.h"
#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/read/directory_reader.h"
#include "ziptool/read/entry_check.h"
#include "ziptool/read/old_directory.h"
#include "ziptool/update/entry_copy.h"
#include "ziptool/update/fresh_entry.h"
#include "ziptool/update/progress_report.h"
#include "ziptool/update/update_plan.h"
#include "ziptool/write/zip_writer.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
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

// The pipeline cut for the cores this process may run on; the sampling and
// the check of old entries take as many threads.
PipelineShape shapeAtHand() {
    return pipelineShape(coresAtHand());
}

unsigned workerCount() {
    return shapeAtHand().workers;
}

platform::Error notAnArchive(const ArchivePlace& place, const std::string& why) {
    return platform::Error{place.shownName() + " is not a readable zip archive (" + why +
                           "); it is left as it is"};
}

// The entries of the archive being updated: its file, which those kept are
// copied from, and its directory. It stays where it is made, since the
// directory reads through the file.
struct OldEntries {
    NativeFile file;
    FileStatus status;
    std::optional<OldDirectory> directory;
};
using Old = std::unique_ptr<OldEntries>;

platform::Error unreadable(const ArchivePlace& place) {
    return systemFailure("Cannot read " + place.shownName(), lastSystemError());
}

// The old archive opened for reading, or none when the zip path holds nothing
// yet. An empty file is no archive, whatever a reader would make of it.
platform::Result<Old> openOld(const ArchivePlace& place) {
    NativeFile opened = openForReading(place.target());
    if (!opened.valid()) {
        if (isMissing(lastSystemError()))
            return Old();
        return unreadable(place);
    }
    const std::optional<FileStatus> info = statusOf(opened);
    if (!info)
        return unreadable(place);
    if (!info->regular)
        return notAnArchive(place, "not a file");
    if (info->size == 0)
        return notAnArchive(place, "an empty file");
    auto old = std::make_unique<OldEntries>(OldEntries{std::move(opened), *info, {}});
    std::variant<OldDirectory, std::string, OldDirectory::Unread> directory =
        OldDirectory::read(old->file, info->size);
    if (const auto* unread = std::get_if<OldDirectory::Unread>(&directory))
        return systemFailure("Cannot read " + place.shownName(), unread->error);
    if (const std::string* why = std::get_if<std::string>(&directory))
        return notAnArchive(place, *why);
    old->directory.emplace(std::move(std::get<OldDirectory>(directory)));
    return old;
}

// The jobs of the fresh files in the order they are written, made as the
// pipeline asks for them from a reader of their own.
JobSource freshJobs(const FreshList& fresh, uint64_t chunkSize) {
    auto reader = std::make_shared<FreshList::Reader>(fresh);
    return jobsOf(
        [reader]() -> std::optional<PackedFile> {
            const std::optional<FreshFile> next = reader->next();
            if (!next) {
                if (reader->error())
                    throw std::runtime_error(reader->error()->text);
                return std::nullopt;
            }
            return PackedFile{next->entry, next->packing};
        },
        chunkSize);
}

// Copies the old entries that no fresh file replaces, in the old archive's
// order, each as it lies, reading the directory that was indexed once more.
platform::Status copyKept(OldEntries& old, const std::vector<bool>& replaced, ZipWriter& zip,
                          const ArchivePlace& place) {
    DirectoryReader reader(old.file, old.directory->place());
    ReadAhead ahead(old.file, old.status.size);
    for (uint64_t index = 0; index < old.directory->entries(); ++index) {
        const std::optional<DirectoryRecord> record = reader.next();
        if (!record)
            return unreadable(place);
        if (replaced[static_cast<size_t>(index)])
            continue;
        if (platform::Status copied = copyEntry(ahead, *record, zip, place.shownName()); !copied)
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
platform::Status writeArchive(const ArchivePlace& place, Old old, const Scan& scan,
                              const Plan& plan, ReadProblems& problems, Committed& committed,
                              CommitGate& gate, ProgressReport& progress,
                              const std::optional<std::string>& source) {
    platform::Result<TemporaryArchive> created = place.createTemporary();
    if (!created)
        return created.error();
    TemporaryArchive temporary = std::move(created).value();
    // Compressing the fresh files while the kept entries are copied.
    const PipelineShape shape = shapeAtHand();
    CompressionPipeline pipeline(scan.root, freshJobs(plan.fresh, shape.pieceSize), shape);
    ZipWriter zip(
        temporary.file(), [&place] { return place.createTemporary(); }, place.shownName());
    progress.starting(plan.files, plan.bytes);
    if (old) {
        if (platform::Status copied = copyKept(*old, plan.replaced, zip, place); !copied)
            return copied;
    }
    FreshWrite write{scan, pipeline, shape.pieceSize, zip, problems, progress, {}};
    FreshList::Reader fresh(plan.fresh);
    JobNumbers jobs(shape.pieceSize);
    while (const std::optional<FreshFile> added = fresh.next()) {
        const uint64_t firstJob = jobs.firstOf(added->entry, added->packing);
        if (platform::Status written = writeFresh(*added, firstJob, write); !written)
            return written;
    }
    if (fresh.error())
        return *fresh.error();
    // A new archive is marked as Corvane's; an old one keeps what it said.
    const std::vector<uint8_t> found = old ? old->directory->comment() : std::vector<uint8_t>{};
    const std::string text = old ? updatedComment(std::string(found.begin(), found.end()), source)
                                 : beganComment(source);
    const std::vector<uint8_t> comment(text.begin(), text.end());
    if (platform::Status finished = zip.finish(comment); !finished)
        return finished;
    if (!mayCommit(gate)) {
        gate.heldBack = true;
        return platform::Error{"held back"};
    }
    const bool creating = !old;
    // Windows replaces no file that is still open, even by this process;
    // nothing reads the old archive once the new one is written.
    old.reset();
    committed = place.commit(std::move(temporary), creating);
    if (!committed.status)
        return committed.status.error();
    return platform::success();
}

// Damaged entries that no fresh copy replaces stay as they are, and are named.
std::vector<std::string> damagedKept(OldDirectory& directory, const std::set<uint64_t>& damaged,
                                     const std::vector<bool>& replaced, const ArchivePlace& place) {
    std::vector<std::string> warnings;
    for (const uint64_t index : damaged) {
        if (index < replaced.size() && replaced[static_cast<size_t>(index)])
            continue;
        const std::optional<DirectoryRecord> record = directory.record(index);
        const std::string name = record ? std::string(record->name) : "?";
        warnings.push_back("the entry " + name + " of " + place.shownName() +
                           " fails its check and has no file to take it from: it is kept as it is");
    }
    return warnings;
}

} // namespace

platform::Result<UpdateOutcome> updateArchive(const ArchivePlace& place, const Scan& scan,
                                              bool onlyChanged, ProgressReport& progress,
                                              const std::optional<std::string>& source) {
    UpdateOutcome outcome;
    Excluded excluded;
    // Entries whose data fail their check, known once a check has ended: an
    // entry copied unread would carry its damage on.
    std::optional<std::set<uint64_t>> damaged;
    for (;;) {
        platform::Result<Old> opened = openOld(place);
        if (!opened)
            return opened.error();
        Old old = std::move(opened).value();
        OldDirectory* directory = old ? &*old->directory : nullptr;

        const std::set<uint64_t> none;
        platform::Result<Plan> planned = planFresh(
            {.scan = scan,
             .directory = directory,
             .onlyChanged = onlyChanged,
             .excluded = excluded,
             .damaged = damaged ? *damaged : none,
             .workers = workerCount(),
             .wholeLimit = shapeAtHand().pieceSize,
             .makeFile = [&place] { return place.createTemporary(); },
             .failure = "Cannot keep the list of files to store beside " + place.shownName()});
        if (!planned)
            return planned.error();
        const Plan plan = std::move(planned).value();
        excluded.insert(plan.unreadable.begin(), plan.unreadable.end());
        outcome.skipped.insert(outcome.skipped.end(), plan.skipped.begin(), plan.skipped.end());
        if (directory != nullptr && directory->failed())
            return unreadable(place);
        if (plan.fresh.empty())
            return outcome; // nothing would change: the archive stays as it is
        // The first write checks the old entries beside it, and is held back if
        // any is damaged: the next one takes those whose files are unchanged anew.
        CommitGate gate;
        std::optional<EntryCheck> check;
        const uint64_t entries = directory == nullptr ? 0 : directory->entries();
        if (!damaged && entries > 0) {
            check.emplace(place.target(), entries, workerCount());
            gate.mayCommit = [&check] { return check->damaged().empty(); };
        }
        const std::vector<std::string> warnings =
            directory == nullptr
                ? std::vector<std::string>{}
                : damagedKept(*directory, damaged ? *damaged : none, plan.replaced, place);

        ReadProblems problems;
        Committed committed;
        const platform::Status written = writeArchive(place, std::move(old), scan, plan, problems,
                                                      committed, gate, progress, source);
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
                excluded.insert(problem.path);
                outcome.skipped.push_back({scan.hostPathOf(problem.path), problem.reason});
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
