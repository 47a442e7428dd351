// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/archive_reading.h"

#include "ziptool/cli/zip_file_host.h"

#include "ziptool/extract/entry_listing.h"
#include "ziptool/extract/extraction.h"
#include "ziptool/extract/local_time.h"

#include <ctime>

namespace ziptool {

namespace {

// Each entry left out, named on a line of its own, as a skipped file is.
ExitStatus leftOut(const std::vector<std::string>& refused, std::ostream& err) {
    for (const std::string& entry : refused)
        err << skippedPrefix << entry << '\n';
    return refused.empty() ? ExitStatus::Success : ExitStatus::CompletedWithWarnings;
}

WhenExisting whenExisting(const Options& options) {
    if (options.replace)
        return WhenExisting::Replace;
    return options.skip ? WhenExisting::Skip : WhenExisting::KeepBoth;
}

} // namespace

ExitStatus readArchive(const Options& options, const platform::Prefix& prefix, std::ostream& out,
                       std::ostream& err) {
    const std::optional<std::string> zipHost = zipFileHost(options, prefix, err);
    if (!zipHost)
        return ExitStatus::Failure;
    if (options.list) {
        const platform::Result<std::vector<std::string>> listed = listArchive(*zipHost, out);
        if (!listed) {
            err << messagePrefix << options.zipFile << ": " << listed.error().text << '\n';
            return ExitStatus::Failure;
        }
        return leftOut(*listed, err);
    }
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
    request.rules = hostNameRules();
    request.today = isoLocalDate(static_cast<int64_t>(std::time(nullptr)));
    const platform::Result<ExtractOutcome> outcome = extractArchive(request);
    if (!outcome) {
        err << messagePrefix << options.zipFile << ": " << outcome.error().text << '\n';
        return ExitStatus::Failure;
    }
    const ExitStatus leftOutStatus = leftOut(outcome->refused, err);
    if (!outcome->failure.empty()) {
        err << messagePrefix << options.zipFile << ": " << outcome->failure << '\n';
        return ExitStatus::Failure;
    }
    return leftOutStatus;
}

} // namespace ziptool
