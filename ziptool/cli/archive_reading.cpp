// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/archive_reading.h"

#include "ziptool/cli/zip_file_host.h"

#include "zipprotocol/progress_lines.h"
#include "zipprotocol/restore_lines.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/extract/entry_listing.h"
#include "ziptool/extract/extraction.h"
#include "ziptool/extract/local_time.h"
#include "ziptool/extract/mark_reading.h"
#include "ziptool/verify/archive_test.h"

#include <ctime>

namespace ziptool {

namespace {

// Each entry left out, named on a line of its own, as a skipped file is.
ExitStatus leftOut(const std::vector<std::string>& refused, std::ostream& err) {
    for (const std::string& entry : refused)
        err << skippedPrefix << entry << '\n';
    return refused.empty() ? ExitStatus::Success : ExitStatus::CompletedWithWarnings;
}

// The parser refuses --replace together with --skip, so the order of these tests decides nothing.
// With neither given, the file already there and the restored one both stay.
WhenExisting whenExisting(const Options& options) {
    if (options.replace)
        return WhenExisting::Replace;
    return options.skip ? WhenExisting::Skip : WhenExisting::KeepBoth;
}

// -T: each entry found wanting named on err, the count on out.
ExitStatus tested(const std::string& zipFile, const std::string& zipHost, std::ostream& out,
                  std::ostream& err) {
    // An error here means the test gave no outcome at all, hence Failure. Damage that was found is
    // part of a good outcome and ends below as a warning.
    const platform::Result<TestOutcome> outcome = testArchive(zipHost, coresAtHand());
    if (!outcome) {
        err << messagePrefix << zipFile << ": " << outcome.error().text << '\n';
        return ExitStatus::Failure;
    }
    if (!outcome->archiveProblem.empty())
        err << messagePrefix << "damaged: " << zipFile << ": " << outcome->archiveProblem << '\n';
    for (const DamagedEntry& entry : outcome->damaged)
        err << messagePrefix << "damaged: " << escapedName(entry.name) << ": " << entry.reason
            << '\n';
    for (const DamagedEntry& entry : outcome->unchecked)
        err << messagePrefix << escapedName(entry.name) << ": " << entry.reason << '\n';
    // Printed for a damaged archive too: 12 entries with 1 damaged and 2 unchecked give "12
    // entries tested, 1 damaged, 2 not tested".
    out << outcome->entries << " entries tested, " << outcome->damaged.size() << " damaged";
    if (!outcome->unchecked.empty())
        out << ", " << outcome->unchecked.size() << " not tested";
    out << '\n';
    // An unchecked entry also rules out success, because exit 0 tells the caller that every entry
    // is sound.
    return outcome->archiveProblem.empty() && outcome->damaged.empty() && outcome->unchecked.empty()
               ? ExitStatus::Success
               : ExitStatus::CompletedWithWarnings;
}

} // namespace

// Resolves the zip file once, then takes the first matching branch: test, mark, list, and
// otherwise restore. The work is done on the host path, while the messages name options.zipFile,
// the path as the user gave it.
ExitStatus readArchive(const Options& options, const platform::Prefix& prefix, std::ostream& out,
                       std::ostream& err) {
    const std::optional<std::string> zipHost = zipFileHost(options, prefix, err);
    if (!zipHost)
        return ExitStatus::Failure;
    if (options.test)
        return tested(options.zipFile, *zipHost, out, err);
    // Tested before the plain listing, since --mark comes with -l and the branch below would
    // otherwise list the entries instead.
    if (options.list && options.mark) {
        const platform::Result<std::vector<MarkField>> fields = readMark(*zipHost);
        if (!fields) {
            err << messagePrefix << options.zipFile << ": " << fields.error().text << '\n';
            return ExitStatus::Failure;
        }
        for (const MarkField& field : *fields)
            out << fieldLine(field) << '\n';
        return ExitStatus::Success;
    }
    if (options.list) {
        // The lines of the listing go to out from within the call; what comes back are the entries
        // left out of it, which leftOut() then names on err.
        const platform::Result<std::vector<std::string>> listed =
            listArchive(*zipHost, out, NameFilter(options.find.value_or("")));
        if (!listed) {
            err << messagePrefix << options.zipFile << ": " << listed.error().text << '\n';
            return ExitStatus::Failure;
        }
        return leftOut(*listed, err);
    }
    // The folder is resolved only here, as a listing or a test is accepted without one.
    const std::optional<std::string> folderHost = prefix.resolve(options.folder);
    if (!folderHost) {
        err << messagePrefix << "the folder " << options.folder << " names no drive that exists\n";
        return ExitStatus::Failure;
    }
    ExtractRequest request;
    request.archive = *zipHost;
    request.folder = *folderHost;
    request.names = options.names;
    request.existing = whenExisting(options);
    request.exactNames = options.exact;
    request.except = options.except;
    request.conflictsOnly = options.conflicts;
    request.rules = hostNameRules();
    // Taken once for the whole request, so a run that passes midnight keeps to a single date.
    request.today = isoLocalDate(static_cast<int64_t>(std::time(nullptr)));
    // Both callbacks hold out by reference, which is sound because request ends with this
    // function. Each line is flushed so that a reader on a pipe sees it at once and not when the
    // stream's buffer fills.
    if (options.progress) {
        // In the backup's lines, so that one reader shows either's progress.
        request.starting = [&out](uint64_t files, uint64_t bytes) {
            out << storingLine({files, bytes}) << '\n' << std::flush;
        };
        request.fileDone = [&out](std::string_view name, uint64_t bytes) {
            out << storedLine(escapedName(name), bytes) << '\n' << std::flush;
        };
    }
    const platform::Result<ExtractOutcome> outcome = extractArchive(request);
    if (!outcome) {
        err << messagePrefix << options.zipFile << ": " << outcome.error().text << '\n';
        return ExitStatus::Failure;
    }
    // With --conflicts nothing is restored, so the names found are the result and no count is
    // printed.
    if (options.conflicts) {
        for (const std::string& name : outcome->conflicts)
            out << escapedName(name) << '\n';
    } else {
        out << restoredLine(outcome->restored) << '\n';
    }
    // Refused entries are named before the failure is looked at, so they are reported even when
    // the run broke off. The failure then overrides the warning status.
    const ExitStatus leftOutStatus = leftOut(outcome->refused, err);
    if (!outcome->failure.empty()) {
        err << messagePrefix << options.zipFile << ": " << outcome->failure << '\n';
        return ExitStatus::Failure;
    }
    return leftOutStatus;
}

} // namespace ziptool
