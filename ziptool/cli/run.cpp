// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/run.h"

#include "platform/prefix.h"
#include "platform/windows_path.h"
#include "zipprotocol/archive_comment.h"
#include "zipprotocol/progress_lines.h"
#include "ziptool/cli/archive_reading.h"
#include "ziptool/cli/options.h"
#include "ziptool/cli/zip_file_host.h"
#include "ziptool/disk/archive_lock.h"
#include "ziptool/disk/host_path.h"
#include "ziptool/update/archive_update.h"
#include "ziptool/update/progress_report.h"

#include <cstdlib>
#include <new>
#include <string_view>
#include <system_error>

namespace ziptool {

namespace {

struct SourceFolder {
    std::string hostFolder;
    std::string pattern;
    std::string folder; // as the command line named it
};

// "C:\Users\John\Documents\*.*" is a folder and a pattern; "D:\Data\" and a
// path naming a folder stand for all of that folder.
platform::Result<SourceFolder> resolveSource(const platform::Prefix& prefix,
                                             const std::string& source) {
    std::string folder = source;
    std::string pattern = "*";
    const size_t separator = source.find_last_of("\\/");
    const bool endsInSeparator = separator != std::string::npos && separator + 1 == source.size();
    if (!endsInSeparator && separator != std::string::npos) {
        const std::optional<std::string> whole = prefix.resolve(source);
        if (!whole || !isFolder(*whole)) {
            folder = source.substr(0, separator + 1);
            pattern = source.substr(separator + 1);
        }
    }
    const std::optional<std::string> host = prefix.resolve(folder);
    if (!host || !isFolder(*host))
        return platform::Error{"The source folder " + folder + " does not exist"};
    return SourceFolder{*host, pattern, folder};
}

// A window that starts the tool by a fixed command line asks for progress
// through the environment instead.
bool progressWanted(const Options& options) {
    const char* asked = std::getenv(std::string(progressVariable).c_str());
    return options.progress || (asked != nullptr && std::string_view(asked) == progressAsked);
}

// Everything after the command line is understood and the prefix is open.
ExitStatus backUpSource(const Options& options, const platform::Prefix& prefix, std::ostream& out,
                        std::ostream& err) {
    const std::optional<std::string> zipHost = zipFileHost(options, prefix, err);
    if (!zipHost)
        return ExitStatus::Failure;
    const platform::Result<SourceFolder> source = resolveSource(prefix, options.source);
    if (!source) {
        err << messagePrefix << source.error().text << '\n';
        return ExitStatus::Failure;
    }
    // Named the way the caller named the source: by Windows path.
    const auto shownPath = [&prefix](const std::string& host) { return prefix.windowsPath(host); };

    const ArchivePlace place(*zipHost, options.zipFile);
    const auto lock = ArchiveLock::acquire(
        place, options.noWait ? ArchiveLock::Wait::No : ArchiveLock::Wait::Yes, [&] {
            // One write, so that the line reaches a reader whole, never in pieces.
            err << messagePrefix
                << "waiting for another run to finish writing " + options.zipFile + '\n'
                << std::flush;
        });
    if (!lock) {
        err << messagePrefix << lock.error().text << '\n';
        return ExitStatus::Failure;
    }
    place.removeLeftovers();
    const Scan scan = scanSource(
        source->hostFolder, source->pattern, options.recurse, options.paths, place.ownFiles(),
        [&place] { return place.createTemporary(); },
        "Cannot keep the list of files to archive beside " + options.zipFile);
    if (scan.failure) {
        err << messagePrefix << scan.failure->text << '\n';
        return ExitStatus::Failure;
    }
    ProgressReport progress(progressWanted(options) ? &out : nullptr);
    // Without -p, -r lays the files of every subfolder side by side, and no
    // one folder is where they lie.
    const std::optional<std::string> told =
        options.paths || !options.recurse ? restorableFolder(source->folder) : std::nullopt;
    const platform::Result<UpdateOutcome> outcome =
        updateArchive(place, scan, options.update, progress, told);
    if (!outcome) {
        err << messagePrefix << outcome.error().text << '\n';
        return ExitStatus::Failure;
    }
    if (!outcome->written)
        out << (scan.entries.empty() ? "nothing to archive in " + options.source
                                     : options.zipFile + " is up to date")
            << '\n';
    std::vector<Skipped> skipped = scan.skipped;
    skipped.insert(skipped.end(), outcome->skipped.begin(), outcome->skipped.end());
    for (const Skipped& file : skipped)
        err << skippedPrefix << shownPath(file.hostPath) << ": " << file.reason << '\n';
    for (const std::string& warning : outcome->warnings)
        err << warningPrefix << warning << '\n';
    return skipped.empty() && outcome->warnings.empty() ? ExitStatus::Success
                                                        : ExitStatus::CompletedWithWarnings;
}

} // namespace

ExitStatus run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const Parsed parsed = parseOptions(arguments);
    if (!parsed.options) {
        err << messagePrefix << parsed.error << "\n\n" << usageText();
        return ExitStatus::UsageError;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        out << usageText();
        return ExitStatus::Success;
    }
    const platform::Result<platform::Prefix> prefix = platform::Prefix::openDefault();
    if (!prefix) {
        err << messagePrefix << prefix.error().text << '\n';
        return ExitStatus::Failure;
    }
    // The tool's own failures end it cleanly: the temporary file goes with the
    // objects that hold it, and the old archive stays as it was.
    try {
        if (options.list || options.extract || options.test)
            return readArchive(options, *prefix, out, err);
        return backUpSource(options, *prefix, out, err);
    } catch (const std::bad_alloc&) {
        err << messagePrefix << "out of memory; nothing was changed\n";
    } catch (const std::system_error& error) {
        err << messagePrefix << "out of system resources (" << error.what()
            << "); nothing was changed\n";
    } catch (const std::exception& error) {
        // A fault of the tool's own, on any thread: it must not end the program
        // before the objects that hold the temporary file let it go.
        err << messagePrefix << error.what() << "; nothing was changed\n";
    }
    return ExitStatus::Failure;
}

} // namespace ziptool
