// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/archive_listing.h"

#include "restore/tool_run.h"
#include "zipprotocol/exit_status.h"
#include "zipprotocol/restore_lines.h"

namespace corvane {

// Runs the zip tool's listing over one archive and passes what its output lines say to a callback.
// listArchive builds the tool's arguments, reads each line through readListedEntry, and then
// judges the run by its exit code. countFiles rests on it with a callback that only counts, so
// both fail in the same cases and with the same reason.
platform::Status listArchive(platform::System& system, std::string_view archive,
                             std::string_view text,
                             const std::function<void(const ListedEntry&)>& eachEntry,
                             const std::function<void()>& whileWaiting) {
    std::vector<std::string> arguments{"-l", std::string(archive)};
    if (!text.empty()) {
        arguments.emplace_back(ziptool::findSwitch);
        arguments.emplace_back(text);
    }
    const ToolEnd end = runZipTool(
        system, arguments,
        [&](std::string_view line) {
            // A line that does not parse as an entry is dropped without ending the run.
            if (const std::optional<ListedEntry> entry = readListedEntry(line))
                eachEntry(*entry);
        },
        whileWaiting);
    // A run without an exit code counts as failed. One that ended with warnings still counts as
    // listed.
    const bool listed =
        end.exitCode &&
        (*end.exitCode == static_cast<int>(ziptool::ExitStatus::Success) ||
         *end.exitCode == static_cast<int>(ziptool::ExitStatus::CompletedWithWarnings));
    if (!listed) {
        // The tool names the archive before its reason; the caller names it too.
        std::string reason = failureLine(end);
        const std::string named = std::string(archive) + ": ";
        // For the archive "C:\a.zip", a reason "C:\a.zip: not a zip file" is cut to "not a zip
        // file".
        if (reason.starts_with(named))
            reason.erase(0, named.size());
        return platform::Error{reason};
    }
    return platform::success();
}

platform::Result<uint64_t> countFiles(platform::System& system, std::string_view archive) {
    uint64_t files = 0;
    const platform::Status listed = listArchive(system, archive, {}, [&](const ListedEntry& entry) {
        if (entry.kind == EntryKind::File)
            ++files;
    });
    if (!listed)
        return listed.error();
    return files;
}

} // namespace corvane
