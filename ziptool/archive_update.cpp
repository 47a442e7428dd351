// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/archive_update.h"

#include "ziptool/archive_io.h"
#include "ziptool/compression_pipeline.h"
#include "ziptool/file_source.h"
#include "ziptool/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ziptool {

namespace {

constexpr int compressionLevel = 6;
// Input held by finished and running compressions at once.
constexpr uint64_t pipelineBudget = 32u << 20;

// The old archive, or none when the zip path holds no file yet.
platform::Result<Archive> openOld(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Archive();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = archiveReader(path, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return platform::Error{path + " is not a readable zip archive (" + text +
                               "); it is left as it is"};
    }
    zip_error_fini(&error);
    return Archive(archive);
}

// The entry still shows the file as it is: same size, and the same time to the
// second, or to the two seconds of a DOS time where no extended time is kept.
bool entryMatches(zip_t* archive, zip_uint64_t index, const SourceEntry& file) {
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0 || st.size != file.size)
        return false;
    if (const std::optional<int64_t> exact = extendedModificationTime(archive, index))
        return *exact == file.mtime;
    return static_cast<int64_t>(st.mtime) == file.mtime - (file.mtime & 1);
}

bool copyEntry(zip_t* to, zip_t* from, zip_uint64_t index) {
    zip_stat_t st;
    if (zip_stat_index(from, index, 0, &st) != 0)
        return false;
    zip_source_t* raw = zip_source_zip(to, from, index, ZIP_FL_COMPRESSED, 0, -1);
    if (raw == nullptr)
        return false;
    const zip_int64_t added = zip_file_add(to, zip_get_name(from, index, 0), raw, ZIP_FL_ENC_UTF_8);
    if (added < 0) {
        zip_source_free(raw);
        return false;
    }
    const auto at = static_cast<zip_uint64_t>(added);
    if (st.comp_method == ZIP_CM_STORE)
        zip_set_file_compression(to, at, ZIP_CM_STORE, 0);
    zip_file_set_mtime(to, at, st.mtime, 0);
    for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL}) {
        const zip_int16_t count = zip_file_extra_fields_count(from, index, where);
        for (zip_uint16_t i = 0; count > 0 && i < static_cast<zip_uint16_t>(count); ++i) {
            zip_uint16_t id = 0;
            zip_uint16_t length = 0;
            const zip_uint8_t* data = zip_file_extra_field_get(from, index, i, &id, &length, where);
            if (data != nullptr)
                zip_file_extra_field_set(to, at, id, ZIP_EXTRA_FIELD_NEW, data, length, where);
        }
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) == 0)
        zip_file_set_external_attributes(to, at, 0, system, attributes);
    return true;
}

bool addNew(zip_t* to, const SourceEntry& entry, Packing packing, CompressionPipeline* pipeline,
            size_t slot, size_t chunks, ReadProblems& problems) {
    zip_int64_t added = -1;
    mode_t mode = entry.folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    if (entry.folder) {
        added = zip_dir_add(to, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
        zip_source_t* source = makeFileSource(to, entry, packing, pipeline, slot, chunks, problems);
        if (source == nullptr)
            return false;
        added = zip_file_add(to, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(source);
            return false;
        }
        const auto at = static_cast<zip_uint64_t>(added);
        if (packing == Packing::Store)
            zip_set_file_compression(to, at, ZIP_CM_STORE, 0);
    }
    if (added < 0)
        return false;
    const auto at = static_cast<zip_uint64_t>(added);
    setModificationTime(to, at, entry.mtime);
    zip_file_set_external_attributes(to, at, 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(mode) << 16);
    return true;
}

// One attempt at writing the new archive; files that change while being read
// end it, and are named in problems.
platform::Status writeArchive(const ArchiveFile& file, zip_t* old,
                              const std::vector<const SourceEntry*>& fresh,
                              const std::set<std::string>& replaced, ReadProblems& problems,
                              zip_int64_t& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = archiveWriter(file, &error);
    Archive archive(target == nullptr
                        ? nullptr
                        : zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        if (target != nullptr)
            zip_source_free(target);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return platform::Error{"Cannot create " + file.temporary() + ": " + text};
    }
    zip_error_fini(&error);

    // Old entries first, in their order, then the new ones, in name order.
    const zip_int64_t oldCount = old == nullptr ? 0 : zip_get_num_entries(old, 0);
    for (zip_int64_t i = 0; i < oldCount; ++i) {
        const char* name = zip_get_name(old, static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr && replaced.count(name) == 0 &&
            !copyEntry(archive.get(), old, static_cast<zip_uint64_t>(i)))
            return platform::Error{"Cannot copy the entry " + std::string(name) + ": " +
                                   archiveError(archive.get())};
    }
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    const std::vector<Packing> packings = choosePackings(fresh, workers);
    // The pipeline's jobs in the order libzip will write the entries: a whole
    // file, or the chunks of a large one.
    std::vector<CompressionJob> jobs;
    std::vector<size_t> slots(fresh.size(), 0);
    std::vector<size_t> chunks(fresh.size(), 0);
    for (size_t i = 0; i < fresh.size(); ++i) {
        const SourceEntry& file = *fresh[i];
        slots[i] = jobs.size();
        if (file.folder || packings[i] == Packing::Store)
            continue;
        if (packings[i] == Packing::Deflate) {
            jobs.push_back({file, 0, file.size, true, true});
        } else {
            for (uint64_t offset = 0; offset < file.size; offset += chunkSize) {
                const uint64_t length = std::min(chunkSize, file.size - offset);
                jobs.push_back({file, offset, length, false, offset + length == file.size});
            }
        }
        chunks[i] = jobs.size() - slots[i];
    }
    CompressionPipeline pipeline(std::move(jobs), workers, pipelineBudget);
    for (size_t i = 0; i < fresh.size(); ++i) {
        if (!addNew(archive.get(), *fresh[i], packings[i], &pipeline, slots[i], chunks[i],
                    problems))
            return platform::Error{"Cannot add " + fresh[i]->hostPath + ": " +
                                   archiveError(archive.get())};
    }
    entries = zip_get_num_entries(archive.get(), 0);
    if (entries == 0)
        return platform::success(); // discarded: libzip writes no empty archive
    if (zip_close(archive.get()) != 0)
        return platform::Error{"Cannot write " + file.target() + ": " +
                               archiveError(archive.get())};
    archive.release();
    return platform::success();
}

} // namespace

platform::Result<UpdateOutcome> updateArchive(const ArchiveFile& file, const Scan& scan,
                                              bool onlyChanged) {
    platform::Result<Archive> opened = openOld(file.target());
    if (!opened)
        return opened.error();
    const Archive old = std::move(opened).value();

    UpdateOutcome outcome;
    std::set<std::string> excluded;
    for (;;) {
        std::vector<const SourceEntry*> fresh;
        std::set<std::string> replaced;
        for (const SourceEntry& entry : scan.entries) {
            if (excluded.count(entry.hostPath) != 0)
                continue;
            const zip_int64_t index = old ? zip_name_locate(old.get(), entry.name.c_str(), 0) : -1;
            if (index >= 0 &&
                (entry.folder ||
                 (onlyChanged && entryMatches(old.get(), static_cast<zip_uint64_t>(index), entry))))
                continue;
            fresh.push_back(&entry);
            if (index >= 0)
                replaced.insert(entry.name);
        }
        if (fresh.empty() && old)
            return outcome; // nothing would change: the archive stays as it is

        ReadProblems problems;
        zip_int64_t entries = 0;
        const platform::Status written =
            writeArchive(file, old.get(), fresh, replaced, problems, entries);
        if (!written) {
            file.discard();
            if (problems.files.empty())
                return written.error();
            // A file changed under us: leave it out and write the archive again.
            for (const Skipped& problem : problems.files) {
                excluded.insert(problem.hostPath);
                outcome.skipped.push_back(problem);
            }
            continue;
        }
        if (entries == 0)
            return outcome;
        outcome.written = true;
        for (const SourceEntry* entry : fresh)
            outcome.added.push_back(entry->name);
        return outcome;
    }
}

} // namespace ziptool
