// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/run.h"

#include "platform/prefix.h"
#include "platform/windows_path.h"
#include "ziptool/archive_update.h"
#include "ziptool/options.h"

#include <sys/stat.h>

namespace ziptool {

namespace {

// Carries one command line from its arguments to an exit status: options are parsed, Windows paths
// resolved to host paths through the default prefix, the source scanned, and the archive updated
// from that scan. Each step works on what the earlier ones produced, and a step that fails writes
// its reason to err and ends the run. Skipped files do not end it; they are reported last and
// change only the status.
struct SourceFolder {
    std::string hostFolder;
    std::string pattern;
};

// "C:\Users\John\Documents\*.*" is a folder and a pattern; "D:\Data\" and a
// path naming a folder stand for all of that folder.
platform::Result<SourceFolder> resolveSource(const platform::Prefix& prefix,
                                             const std::string& source) {
    std::string folder = source;
    std::string pattern = "*";
    const size_t separator = source.find_last_of("\\/");
    // In "D:\Data\" the last separator is at 7 and the size is 8, so the path is kept whole with
    // the pattern "*".
    const bool endsInSeparator = separator != std::string::npos && separator + 1 == source.size();
    if (!endsInSeparator && separator != std::string::npos) {
        // The whole path is tried as a folder before it is split, since "C:\Docs\2024" may name
        // either. The split leaves the separator with the folder: "C:\a.txt" becomes "C:\" and
        // "a.txt", not the bare drive "C:".
        const std::optional<std::string> whole = prefix.resolve(source);
        struct stat info {};
        if (!whole || ::stat(whole->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            folder = source.substr(0, separator + 1);
            pattern = source.substr(separator + 1);
        }
    }
    const std::optional<std::string> host = prefix.resolve(folder);
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return platform::Error{"The source folder " + folder + " does not exist"};
    return SourceFolder{*host, pattern};
}

} // namespace

ExitStatus run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const Parsed parsed = parseOptions(arguments);
    if (!parsed.options) {
        err << "corvane-zip: " << parsed.error << "\n\n" << usageText();
        return ExitStatus::UsageError;
    }
    const Options& options = *parsed.options;
    // Answered before the prefix is opened, so help works where no prefix can be.
    if (options.help) {
        out << usageText();
        return ExitStatus::Success;
    }

    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefault();
    if (!prefix) {
        err << "corvane-zip: " << prefix.error().text << '\n';
        return ExitStatus::Failure;
    }
    const std::optional<std::string> zipHost = prefix->resolve(options.zipFile);
    if (!zipHost) {
        err << "corvane-zip: the zip file " << options.zipFile << " names no drive that exists\n";
        return ExitStatus::Failure;
    }
    const platform::Result<SourceFolder> source = resolveSource(*prefix, options.source);
    if (!source) {
        err << "corvane-zip: " << source.error().text << '\n';
        return ExitStatus::Failure;
    }

    const Scan scan =
        scanSource(source->hostFolder, source->pattern, options.recurse, options.paths);
    const ArchiveFile file(*zipHost);
    file.removeLeftovers();
    const platform::Result<UpdateOutcome> outcome = updateArchive(file, scan, options.update);
    if (!outcome) {
        err << "corvane-zip: " << outcome.error().text << '\n';
        return ExitStatus::Failure;
    }
    if (options.progress) {
        for (const std::string& name : outcome->added)
            out << "  stored: " << name << '\n';
    }
    // An empty scan and an archive that needed no change both end without a write; the scan tells
    // them apart.
    if (!outcome->written)
        out << (scan.entries.empty() ? "nothing to archive in " + options.source
                                     : options.zipFile + " is up to date")
            << '\n';
    // Files can be skipped by the scan or later by the update; both lists count towards the
    // status.
    std::vector<Skipped> skipped = scan.skipped;
    skipped.insert(skipped.end(), outcome->skipped.begin(), outcome->skipped.end());
    // Named the way the caller named the source: by Windows path.
    for (const Skipped& file : skipped)
        err << skippedPrefix << prefix->windowsPath(file.hostPath) << ": " << file.reason << '\n';
    return skipped.empty() ? ExitStatus::Success : ExitStatus::CompletedWithWarnings;
}

} // namespace ziptool
