// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/extraction.h"

#include "platform/case_fold.h"
#include "platform/wildcard.h"
#include "ziptool/disk/host_path.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/extract/archive_source.h"
#include "ziptool/extract/bounded_work.h"
#include "ziptool/extract/entry_listing.h"
#include "ziptool/extract/link_target.h"
#include "ziptool/extract/open_folders.h"
#include "ziptool/extract/restored_name.h"
#include "ziptool/extract/target_folder.h"
#include "ziptool/format/name_encoding.h"
#include "ziptool/format/zip_format.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <variant>

namespace ziptool {

namespace {

// The largest link target taken: far beyond any path a system resolves.
constexpr uint64_t longestLinkTarget = 4096;
// Names tried for a temporary file, and for a restored copy beside others.
constexpr unsigned temporaryAttempts = 16;
constexpr unsigned restoredAttempts = 1000;
// Files written at once: each writer holds up to two MiB of an entry inflated
// whole, so that even a machine of many cores restores in some 64 MiB.
constexpr unsigned mostWriters = 16;
// A folder's files go to one writer in runs of this many, the next run to the
// next writer: writers in folders of their own do not wait on each other for
// the folder's lock, as writers in one folder do (some twice as fast on small
// files), and a large folder still has several. So many files wait at most,
// and hold so many folders open.
constexpr size_t filesInARun = 256;
// A run ends sooner at this many bytes: large files of one folder are written
// by several writers.
constexpr uint64_t bytesInARun = 16u << 20;
constexpr size_t filesWaiting = 1024;
constexpr size_t foldersOpen = 256;
constexpr uint64_t writebackStep = 8u << 20;

std::string withSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

// An entry is chosen by its own name, by a folder above it, or by a pattern;
// or, asked for exact names, by its name alone. A name excepted is never.
bool chosen(const std::string& name, const ExtractRequest& request) {
    if (std::find(request.except.begin(), request.except.end(), name) != request.except.end())
        return false;
    const std::vector<std::string>& names = request.names;
    if (request.exactNames)
        return std::find(names.begin(), names.end(), name) != names.end();
    if (names.empty())
        return true;
    const std::string entry = withSlashes(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& wanted) {
        const std::string asked = withSlashes(wanted);
        if (platform::hasWildcards(asked))
            return platform::Wildcard(asked).matches(entry);
        return entry == asked || entry.rfind(asked + "/", 0) == 0;
    });
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i)
        path += (i == 0 ? "" : "/") + parts[i];
    return path;
}

uint32_t crcOfFile(const NativeFile& file) {
    std::vector<uint8_t> piece(256u << 10);
    uint32_t crc = 0;
    for (int64_t got = 0; (got = readFully(file, piece.data(), piece.size())) > 0;)
        crc = libdeflate_crc32(crc, piece.data(), static_cast<size_t>(got));
    return crc;
}

unsigned writerCount() {
    return std::min(coresAtHand(), mostWriters);
}

// A file being restored: nameless where the system makes such files (a
// killed run then leaves nothing behind), else under a temporary name.
struct PendingFile {
    NativeFile file;
    std::string temporary; // empty while it has no name
};

// A file to restore, its folder opened: what a writer thread needs of it.
struct FileJob {
    uint64_t order = 0; // the entry's place in the walk, which orders the refusals
    ArchiveEntry entry;
    std::shared_ptr<const TargetFolder> folder;
    std::string name;
};

// The walk of the directory, its names checked and folders made in the
// archive's order on one thread; the files' data inflated and written on
// every core, each as its pieces come.
class Extraction {
public:
    // No root: a folder that does not exist, where a look for conflicts finds none.
    Extraction(const ExtractRequest& request, ArchiveSource& source,
               std::optional<TargetFolder> root)
        : m_request(request), m_source(source), m_root(std::move(root)),
          m_nextTemporary(std::random_device{}()),
          m_writers(writerCount(), filesWaiting, [this](FileJob& job) { restoreInto(job); }) {}

    void take(const ArchiveEntry& entry);
    // A failed write ends the run: the next files would fail the same way.
    bool ended() const { return m_ended; }
    void refuse(std::string_view name, const std::string& reason) {
        refuseAt(m_order++, name, reason);
    }
    ExtractOutcome finish();

private:
    platform::Result<TargetFolder> folderOf(const std::vector<std::string>& parts, size_t count,
                                            TargetFolder::Make make) const;
    std::string caseCollision(const std::vector<std::string>& parts);
    platform::Result<std::shared_ptr<const TargetFolder>>
    fileFolder(const std::vector<std::string>& parts);
    // The writer of the next file into the current folder.
    void startRun();
    size_t nextLane(uint64_t size);
    void refuseAt(uint64_t order, std::string_view name, const std::string& reason) {
        const std::lock_guard lock(m_mutex);
        m_refused.emplace_back(order, escapedName(name) + ": " + reason);
    }
    void restoreInto(const FileJob& job);
    void restoreLink(const ArchiveEntry& entry, const std::vector<std::string>& parts);
    void tellConflict(const ArchiveEntry& entry, const std::vector<std::string>& parts);
    bool identical(const TargetFolder& folder, const std::string& name,
                   const TargetFolder::Existing& existing, const ArchiveEntry& entry) const;
    platform::Result<PendingFile> createPending(const TargetFolder& folder);
    platform::Result<PendingFile> writePending(const TargetFolder& folder,
                                               const ArchiveEntry& entry, const std::string& name);
    static void discard(const TargetFolder& folder, PendingFile& pending);
    void end(const std::string& why);
    void placed(const TargetFolder& folder, const std::string& name, const ArchiveEntry& entry);
    platform::Result<bool> place(const TargetFolder& folder, PendingFile& pending,
                                 const std::string& to, TargetFolder::Replace replace);
    void putBeside(const TargetFolder& folder, PendingFile& pending, const FileJob& job);

    const ExtractRequest& m_request;
    ArchiveSource& m_source;
    std::optional<TargetFolder> m_root;
    std::atomic<unsigned long long> m_nextTemporary;
    std::atomic<unsigned> m_restored = 0;
    std::atomic<bool> m_ended = false;
    std::string m_failure; // the first that ended the run, under m_mutex
    uint64_t m_order = 0;
    std::mutex m_mutex; // for the refusals, which every writer adds to
    std::vector<std::pair<uint64_t, std::string>> m_refused;
    std::vector<std::string> m_conflicts;           // in the walk's order, on its thread alone
    std::map<std::u32string, std::string> m_folded; // Windows: each path by its case-folded key
    // A folder entry's time and mode, set once every file is in it.
    struct FolderFinish {
        std::vector<std::string> parts;
        EntryTime time;
        std::optional<uint32_t> mode;
    };
    std::vector<FolderFinish> m_folders;
    // The folder the last file went into: most archives hold a folder's files
    // one after another, and each costs no walk down from the root then.
    std::string m_lastFolderPath;
    OpenFolders m_openFolders{foldersOpen};
    std::shared_ptr<const TargetFolder> m_lastFolder;
    std::set<std::string> m_swept; // the folders whose leftovers are gone
    size_t m_folderSerial = 0;     // which writer the last folder's files go to
    size_t m_runFiles = 0;         // in the current run of them
    uint64_t m_runBytes = 0;
    // Last: its threads end, and finish their jobs, before the members above go.
    BoundedWork<FileJob> m_writers;
};

platform::Result<TargetFolder> Extraction::folderOf(const std::vector<std::string>& parts,
                                                    size_t count, TargetFolder::Make make) const {
    if (!m_root)
        return platform::Error{"the folder does not exist"};
    platform::Result<TargetFolder> folder = m_root->again();
    for (size_t i = 0; i < count && folder; ++i)
        folder = folder->folder(parts[i], make);
    return folder;
}

// Two names that differ only in letter case are one file to Windows: the
// second would land on the first.
std::string Extraction::caseCollision(const std::vector<std::string>& parts) {
    if (m_request.rules != NameRules::Windows)
        return {};
    for (size_t count = 1; count <= parts.size(); ++count) {
        const std::string path = joined(parts, count);
        const auto [at, added] = m_folded.emplace(platform::foldCase(path), path);
        if (!added && at->second != path)
            return "differs from " + escapedName(at->second) + " only in letter case";
    }
    return {};
}

void Extraction::take(const ArchiveEntry& entry) {
    if (!chosen(entry.name, m_request))
        return;
    const uint64_t order = m_order++;
    const auto refuse = [&](std::string_view name, const std::string& reason) {
        refuseAt(order, name, reason);
    };
    // Where names are UTF-16, one in no Unicode encoding is code page 437,
    // the format's own; elsewhere it comes back byte for byte.
    const bool cp437 = m_request.rules == NameRules::Windows && (entry.flags & utf8Flag) == 0 &&
                       !validUtf8(entry.name);
    const std::string name = entry.unicodeName ? *entry.unicodeName
                             : cp437           ? utf8OfCodePage437(entry.name)
                                               : entry.name;
    const std::variant<NamePath, std::string> checked = checkEntryName(name, m_request.rules);
    if (const std::string* reason = std::get_if<std::string>(&checked)) {
        refuse(entry.name, *reason);
        return;
    }
    const NamePath& path = std::get<NamePath>(checked);
    if (const std::string collision = caseCollision(path.parts); !collision.empty()) {
        refuse(entry.name, collision);
        return;
    }
    if (m_request.conflictsOnly) {
        tellConflict(entry, path.parts);
        return;
    }
    if (entry.kind == EntryKind::Folder) {
        const platform::Result<TargetFolder> folder =
            folderOf(path.parts, path.parts.size(), TargetFolder::Make::Yes);
        if (!folder)
            refuse(entry.name, folder.error().text);
        else
            m_folders.push_back({path.parts, entry.modified, entry.unixMode});
        return;
    }
    if (entry.kind == EntryKind::Link) {
        restoreLink(entry, path.parts);
        return;
    }
    platform::Result<std::shared_ptr<const TargetFolder>> folder = fileFolder(path.parts);
    if (!folder) {
        refuse(entry.name, folder.error().text);
        return;
    }
    m_writers.hand({order, entry, std::move(folder).value(), path.parts.back()},
                   nextLane(entry.size));
}

void Extraction::startRun() {
    ++m_folderSerial;
    m_runFiles = 0;
    m_runBytes = 0;
}

size_t Extraction::nextLane(uint64_t size) {
    if (m_runFiles == filesInARun || m_runBytes >= bytesInARun)
        startRun();
    ++m_runFiles;
    m_runBytes += std::min(size, bytesInARun);
    return m_folderSerial;
}

platform::Result<std::shared_ptr<const TargetFolder>>
Extraction::fileFolder(const std::vector<std::string>& parts) {
    const std::string path = joined(parts, parts.size() - 1);
    if (m_lastFolder && path == m_lastFolderPath)
        return m_lastFolder;
    platform::Result<TargetFolder> folder =
        folderOf(parts, parts.size() - 1, TargetFolder::Make::Yes);
    if (!folder)
        return folder.error();
    m_lastFolder.reset(); // one fewer held while the next waits for room
    m_lastFolder = m_openFolders.hold(std::move(folder).value());
    m_lastFolderPath = path;
    startRun();
    // Once a run, before its first file there: what a killed run left.
    if (m_swept.insert(path).second)
        m_lastFolder->removeLeftovers();
    return m_lastFolder;
}

bool Extraction::identical(const TargetFolder& folder, const std::string& name,
                           const TargetFolder::Existing& existing,
                           const ArchiveEntry& entry) const {
    if (existing.kind != TargetFolder::Existing::Kind::File || existing.size != entry.size ||
        existing.mtime != entry.modified.seconds)
        return false;
    const NativeFile file = folder.openFile(name);
    const std::optional<FileStatus> status = file.valid() ? statusOf(file) : std::nullopt;
    return status && status->regular && crcOfFile(file) == entry.crc;
}

platform::Result<PendingFile> Extraction::createPending(const TargetFolder& folder) {
    if (NativeFile nameless = folder.createNameless(); nameless.valid())
        return PendingFile{std::move(nameless), {}};
    platform::Result<NativeFile> created = platform::Error{};
    std::string temporary;
    for (unsigned attempt = 0; attempt < temporaryAttempts && !created; ++attempt) {
        temporary = temporaryName(m_nextTemporary++);
        created = folder.createFile(temporary);
    }
    if (!created)
        return created.error();
    return PendingFile{std::move(created).value(), temporary};
}

platform::Result<PendingFile> Extraction::writePending(const TargetFolder& folder,
                                                       const ArchiveEntry& entry,
                                                       const std::string& name) {
    platform::Result<PendingFile> created = createPending(folder);
    if (!created)
        return created.error();
    PendingFile pending = std::move(created).value();
    const NativeFile& file = pending.file;
    // Named as the user will find it: a nameless file has no name of its own.
    const std::string shown = folder.path() + "/" + name;
    std::string failure;
    uint64_t written = 0;
    uint64_t sent = 0; // what the disk was asked to take already
    const EntryData::Read read =
        m_source.data().read(entry, [&](const uint8_t* data, size_t length) {
            if (!writeFullyAt(file, data, length, written)) {
                failure = systemFailure("cannot write " + shown, lastSystemError()).text;
                return false;
            }
            written += length;
            // A large file goes to the disk as it is written, so that the one
            // flush at the end finds little left to do.
            if (written - sent >= writebackStep) {
                startWriteback(file, sent, written - sent);
                sent = written;
            }
            return true;
        });
    if (read.outcome == EntryData::Outcome::Refused) {
        discard(folder, pending);
        return platform::Error{read.reason};
    }
    // A file system without permission bits (FAT) refuses them: the file is
    // whole all the same. A time that cannot be set is that file's failure.
    static_cast<void>(setFileMode(file, entry.unixMode));
    if (read.outcome == EntryData::Outcome::Complete && !setFileTime(file, entry.modified)) {
        const platform::Error unset =
            systemFailure("cannot set the time of " + shown, lastSystemError());
        discard(folder, pending);
        return unset;
    }
    if (read.outcome != EntryData::Outcome::Complete || !flushFile(file)) {
        end(failure.empty()
                ? systemFailure("cannot finish writing " + shown, lastSystemError()).text
                : failure);
        discard(folder, pending);
        return platform::Error{};
    }
    if (!pending.temporary.empty() && !renamedWhileOpen())
        pending.file.reset();
    return pending;
}

// Windows' attributes go once the file has its name: a read-only file could
// not be renamed into place.
void Extraction::placed(const TargetFolder& folder, const std::string& name,
                        const ArchiveEntry& entry) {
    folder.setAttributes(name, entry.dosAttributes);
    ++m_restored;
}

void Extraction::end(const std::string& why) {
    const std::lock_guard lock(m_mutex);
    if (m_failure.empty())
        m_failure = why;
    m_ended = true;
}

void Extraction::discard(const TargetFolder& folder, PendingFile& pending) {
    pending.file.reset();
    if (!pending.temporary.empty())
        folder.remove(pending.temporary);
}

// The finished file given the name `to`: false when something stands there
// and it may not be replaced.
platform::Result<bool> Extraction::place(const TargetFolder& folder, PendingFile& pending,
                                         const std::string& to, TargetFolder::Replace replace) {
    if (pending.temporary.empty()) {
        if (replace == TargetFolder::Replace::No)
            return folder.nameFile(pending.file, to);
        // A name of its own first, which is then renamed over the file there.
        for (unsigned attempt = 0; attempt < temporaryAttempts && pending.temporary.empty();
             ++attempt) {
            const std::string temporary = temporaryName(m_nextTemporary++);
            const platform::Result<bool> named = folder.nameFile(pending.file, temporary);
            if (!named)
                return named.error();
            if (*named)
                pending.temporary = temporary;
        }
        if (pending.temporary.empty())
            return platform::Error{"every temporary name in " + folder.path() + " is taken"};
    }
    platform::Result<bool> put = folder.rename(pending.temporary, to, replace);
    if (put && *put)
        pending.temporary.clear();
    return put;
}

void Extraction::putBeside(const TargetFolder& folder, PendingFile& pending, const FileJob& job) {
    for (unsigned attempt = 1; attempt <= restoredAttempts; ++attempt) {
        const std::string beside = restoredName(job.name, m_request.today, attempt);
        const platform::Result<bool> put =
            place(folder, pending, beside, TargetFolder::Replace::No);
        if (put && *put) {
            placed(folder, beside, job.entry);
            return;
        }
        if (!put) {
            discard(folder, pending);
            refuseAt(job.order, job.entry.name, put.error().text);
            return;
        }
    }
    discard(folder, pending);
    refuseAt(job.order, job.entry.name, "every name beside the file there is taken");
}

// On a writer's thread: the file written whole and checked, then put in place
// as the request says. Two entries of one name may be written at once: the
// second to its name finds the first there, as it would one after another.
void Extraction::restoreInto(const FileJob& job) {
    if (m_ended)
        return;
    const ArchiveEntry& entry = job.entry;
    const std::string& name = job.name;
    const TargetFolder& folder = *job.folder;
    const TargetFolder::Existing existing = folder.look(name);
    using Kind = TargetFolder::Existing::Kind;
    if (identical(folder, name, existing, entry))
        return;
    if (existing.kind != Kind::None && m_request.existing == WhenExisting::Skip)
        return;
    platform::Result<PendingFile> written = writePending(folder, entry, name);
    if (!written) {
        if (!written.error().text.empty())
            refuseAt(job.order, entry.name, written.error().text);
        return;
    }
    PendingFile pending = std::move(written).value();
    // Only a file is replaced: a folder or link at the name stays, and the
    // restored file goes beside it.
    const bool replace = existing.kind == Kind::File && m_request.existing == WhenExisting::Replace;
    if (existing.kind == Kind::None || replace) {
        const platform::Result<bool> put =
            place(folder, pending, name,
                  replace ? TargetFolder::Replace::Yes : TargetFolder::Replace::No);
        if (!put) {
            discard(folder, pending);
            refuseAt(job.order, entry.name, put.error().text);
            return;
        }
        if (*put) {
            placed(folder, name, entry);
            return;
        }
    }
    putBeside(folder, pending, job);
}

// Only a file can meet a different one: a folder entry goes into the folder
// there, and a link is refused at a name taken whatever stands there. A
// folder on the way that is missing, or no folder, holds nothing to meet.
void Extraction::tellConflict(const ArchiveEntry& entry, const std::vector<std::string>& parts) {
    if (entry.kind != EntryKind::File)
        return;
    const platform::Result<TargetFolder> folder =
        folderOf(parts, parts.size() - 1, TargetFolder::Make::No);
    if (!folder)
        return;
    const TargetFolder::Existing existing = folder->look(parts.back());
    if (existing.kind == TargetFolder::Existing::Kind::None ||
        identical(*folder, parts.back(), existing, entry))
        return;
    m_conflicts.push_back(entry.name);
}

void Extraction::restoreLink(const ArchiveEntry& entry, const std::vector<std::string>& parts) {
    if (entry.size > longestLinkTarget) {
        refuse(entry.name, "is a link with a target too long to be one");
        return;
    }
    std::string target;
    const EntryData::Read read =
        m_source.data().read(entry, [&](const uint8_t* data, size_t length) {
            target.append(reinterpret_cast<const char*>(data), length);
            return true;
        });
    if (read.outcome != EntryData::Outcome::Complete) {
        refuse(entry.name, read.reason);
        return;
    }
    if (const std::string problem = linkTargetProblem(target, parts.size() - 1); !problem.empty()) {
        refuse(entry.name, problem);
        return;
    }
    const platform::Result<TargetFolder> folder =
        folderOf(parts, parts.size() - 1, TargetFolder::Make::Yes);
    if (!folder) {
        refuse(entry.name, folder.error().text);
        return;
    }
    if (folder->look(parts.back()).kind != TargetFolder::Existing::Kind::None) {
        refuse(entry.name, "is a link, and something stands at its name already");
        return;
    }
    if (const platform::Status made = folder->makeLink(parts.back(), target); !made) {
        refuse(entry.name, made.error().text);
        return;
    }
    ++m_restored;
}

ExtractOutcome Extraction::finish() {
    m_writers.finish();
    // Deepest first, after every file: writing into a folder changes its time.
    std::stable_sort(m_folders.begin(), m_folders.end(),
                     [](const auto& a, const auto& b) { return a.parts.size() > b.parts.size(); });
    for (const FolderFinish& folder : m_folders) {
        const platform::Result<TargetFolder> parent =
            folderOf(folder.parts, folder.parts.size() - 1, TargetFolder::Make::No);
        if (!parent)
            continue;
        parent->setFolderMode(folder.parts.back(), folder.mode);
        parent->setFolderTime(folder.parts.back(), folder.time);
    }
    if (const SystemCode unsynced = m_request.conflictsOnly || !m_root ? 0 : m_root->syncAll();
        unsynced != 0)
        end(systemFailure("the restored files in " + m_root->path() + " may not be on the disk",
                          unsynced)
                .text);
    std::stable_sort(m_refused.begin(), m_refused.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ExtractOutcome outcome;
    for (auto& [order, text] : m_refused)
        outcome.refused.push_back(std::move(text));
    outcome.restored = m_restored;
    outcome.conflicts = std::move(m_conflicts);
    outcome.failure = m_failure;
    return outcome;
}

// Why the chosen entries cannot fit on the folder's disk, by what their
// records declare; empty when they may. Checked before anything is written: a
// restore that must fail half-way would fill the disk for nothing.
std::string roomProblem(const ExtractRequest& request, ArchiveSource& archive,
                        const TargetFolder& root) {
    const std::optional<uint64_t> free = root.freeBytes();
    if (!free)
        return {};
    const uint64_t needed = archive.declaredBytes(
        [&](std::string_view name) { return chosen(std::string(name), request); });
    if (needed <= *free)
        return {};
    return "its files need " + std::to_string(needed) + " bytes, and " + root.path() +
           " has only " + std::to_string(*free) + " free: nothing was restored";
}

} // namespace

platform::Result<ExtractOutcome> extractArchive(const ExtractRequest& request) {
    platform::Result<ArchiveSource> source = ArchiveSource::open(request.archive);
    if (!source)
        return source.error();
    ArchiveSource archive = std::move(source).value();
    // A look for conflicts makes nothing, not even the folder.
    std::optional<TargetFolder> root;
    if (!request.conflictsOnly || isFolder(request.folder)) {
        platform::Result<TargetFolder> opened = TargetFolder::open(request.folder);
        if (!opened)
            return opened.error();
        root = std::move(opened).value();
    }
    if (!request.conflictsOnly) {
        if (const std::string shortOfRoom = roomProblem(request, archive, *root);
            !shortOfRoom.empty())
            return platform::Error{shortOfRoom};
    }
    const auto chosenFile = [&request](const ArchiveEntry& entry) {
        return entry.kind == EntryKind::File && chosen(entry.name, request);
    };
    if (request.starting) {
        uint64_t files = 0;
        uint64_t bytes = 0;
        const platform::Status counted = archive.forEach(
            [&](const ArchiveEntry& entry) {
                if (chosenFile(entry)) {
                    ++files;
                    // The records' sizes are anyone's: a sum that would wrap stays at the top.
                    bytes = entry.size > UINT64_MAX - bytes ? UINT64_MAX : bytes + entry.size;
                }
            },
            [](std::string_view, const std::string&) {});
        if (!counted)
            return counted.error();
        request.starting(files, bytes);
    }
    Extraction extraction(request, archive, std::move(root));
    const platform::Status walked = archive.forEach(
        [&](const ArchiveEntry& entry) {
            if (extraction.ended())
                return;
            extraction.take(entry);
            if (request.fileDone && chosenFile(entry))
                request.fileDone(entry.name, entry.size);
        },
        [&](std::string_view name, const std::string& reason) { extraction.refuse(name, reason); });
    ExtractOutcome outcome = extraction.finish();
    if (!walked)
        outcome.refused.push_back(walked.error().text);
    return outcome;
}

} // namespace ziptool
