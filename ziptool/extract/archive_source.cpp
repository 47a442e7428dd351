// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/archive_source.h"

#include "ziptool/disk/system_error.h"

#include <variant>

namespace ziptool {

// Opens an archive and walks its central directory record by record, either to add up declared
// sizes or to hand entries to a caller. Opening goes in stages, file, status, directory, entry
// data, and the first that fails ends it with an error. The file lives on the heap, so its address
// stays the same when its pointer moves into the source. The two walks differ on a record that
// cannot be read: the sum stops with what it has, the other returns an error.
platform::Result<ArchiveSource> ArchiveSource::open(const std::string& hostPath) {
    auto file = std::make_unique<NativeFile>(openForReading(hostPath));
    if (!file->valid())
        return systemFailure("cannot open it", lastSystemError());
    const std::optional<FileStatus> status = statusOf(*file);
    if (!status || !status->regular)
        return platform::Error{"it is no file"};
    std::variant<OldDirectory, std::string, OldDirectory::Unread> directory =
        OldDirectory::read(*file, status->size);
    // Both failure alternatives must be ruled out before std::get below, which throws if the
    // variant holds something else.
    if (const auto* unread = std::get_if<OldDirectory::Unread>(&directory))
        return systemFailure("cannot read it", unread->error);
    if (const std::string* reason = std::get_if<std::string>(&directory))
        return platform::Error{*reason};
    auto data = std::make_unique<EntryData>(*file, status->size, hostPath);
    return ArchiveSource(std::move(file), status->size,
                         std::get<OldDirectory>(std::move(directory)), std::move(data));
}

uint64_t ArchiveSource::declaredBytes(const std::function<bool(std::string_view name)>& counted) {
    uint64_t total = 0;
    for (uint64_t index = 0; index < m_directory.entries(); ++index) {
        const std::optional<DirectoryRecord> record = m_directory.record(index);
        if (!record)
            break;
        const bool folder =
            !record->name.empty() && (record->name.back() == '/' || record->name.back() == '\\');
        if (folder || !counted(record->name))
            continue;
        // Stops at the maximum instead of wrapping: a total of UINT64_MAX - 5 plus a size of 10
        // gives UINT64_MAX, not 4.
        total = record->size > UINT64_MAX - total ? UINT64_MAX : total + record->size;
    }
    return total;
}

platform::Status ArchiveSource::forEach(
    const std::function<void(const ArchiveEntry&)>& entry,
    const std::function<void(std::string_view name, const std::string& reason)>& refused) {
    for (uint64_t index = 0; index < m_directory.entries(); ++index) {
        const std::optional<DirectoryRecord> record = m_directory.record(index);
        // Entries before this one have already been passed on, so a caller may have acted on some
        // when the error comes.
        if (!record || m_directory.failed())
            return platform::Error{"Zip archive inconsistent"};
        // An impossible place costs only this entry: it is reported through refused, the walk goes
        // on, and the result can still be success.
        if (const std::string problem = placeProblem(*record, m_size); !problem.empty()) {
            refused(record->name, problem);
            continue;
        }
        entry(entryOf(m_directory, *record));
    }
    return platform::success();
}

} // namespace ziptool
