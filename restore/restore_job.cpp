// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/restore_job.h"

#include "restore/tool_run.h"
#include "zipprotocol/exit_status.h"
#include "zipprotocol/restore_lines.h"

#include <algorithm>

namespace corvane {

namespace {

std::vector<std::string> toolArguments(const RestoreRequest& request, bool progress) {
    std::vector<std::string> arguments{"-x", request.archive, "-d", request.folder};
    if (progress)
        arguments.emplace_back("--progress");
    if (request.whenThere == WhenThere::Replace)
        arguments.emplace_back("--replace");
    else if (request.whenThere == WhenThere::Skip)
        arguments.emplace_back("--skip");
    for (const std::string& path : request.paths)
        arguments.push_back(archivePath(path));
    return arguments;
}

bool ranThrough(const ToolEnd& end) {
    return end.exitCode &&
           (*end.exitCode == static_cast<int>(ziptool::ExitStatus::Success) ||
            *end.exitCode == static_cast<int>(ziptool::ExitStatus::CompletedWithWarnings));
}

std::string filesText(unsigned files) {
    return files == 1 ? "1 file" : std::to_string(files) + " files";
}

} // namespace

std::string archivePath(std::string_view typed) {
    std::string path(typed);
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    const size_t last = path.find_last_not_of('/');
    return path.substr(first, last - first + 1);
}

RestoreOutcome restoreFiles(platform::System& system, const RestoreRequest& request,
                            const std::function<void()>& whileWaiting,
                            const std::function<void(std::string_view)>& progressLine) {
    RestoreOutcome outcome;
    std::optional<unsigned> restored;
    const ToolEnd end = runZipTool(
        system, toolArguments(request, static_cast<bool>(progressLine)),
        [&](std::string_view line) {
            if (const std::optional<unsigned> count = ziptool::readRestoredLine(line))
                restored = count;
            else if (progressLine)
                progressLine(line);
        },
        whileWaiting);
    if (!ranThrough(end) || !restored) {
        outcome.failure = failureLine(end);
        return outcome;
    }
    outcome.restored = *restored;
    outcome.notRestored = leftOutLines(end.errors);
    return outcome;
}

std::vector<std::string> restoreReport(const RestoreRequest& request,
                                       const RestoreOutcome& outcome) {
    if (!outcome.failure.empty())
        return {"Nothing was restored from " + request.archive + ":", outcome.failure};
    std::vector<std::string> lines{filesText(outcome.restored) + " restored to " + request.folder +
                                   "."};
    if (outcome.notRestored.empty())
        return lines;
    lines.emplace_back("Not restored:");
    lines.insert(lines.end(), outcome.notRestored.begin(), outcome.notRestored.end());
    return lines;
}

} // namespace corvane
