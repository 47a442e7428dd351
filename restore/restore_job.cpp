// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/restore_job.h"

#include "restore/listed_entry.h"
#include "restore/tool_run.h"
#include "zipprotocol/exit_status.h"
#include "zipprotocol/restore_lines.h"

#include <algorithm>

namespace corvane {

namespace {

// KeepBoth adds no switch, so a run given neither --replace nor --skip is what stands for it.
void addAnswer(std::vector<std::string>& arguments, WhenThere whenThere) {
    if (whenThere == WhenThere::Replace)
        arguments.emplace_back("--replace");
    else if (whenThere == WhenThere::Skip)
        arguments.emplace_back("--skip");
}

// The arguments of the main run, which covers what the user chose except the files answered
// differently. The chosen paths go last, after the switches; with none, no path is passed and the
// run takes in everything.
std::vector<std::string> toolArguments(const RestoreRequest& request, bool progress) {
    std::vector<std::string> arguments{"-x", request.archive, "-d", request.folder};
    if (progress)
        arguments.emplace_back("--progress");
    addAnswer(arguments, request.whenThere);
    // A file answered otherwise than the rest is restored by its own run, or
    // (skipped) by none.
    for (const auto& [name, answer] : request.answered) {
        // With whenThere Replace and the answers a.txt Skip and b.txt Replace, only a.txt is
        // excepted: --replace already does what was answered for b.txt.
        if (answer != request.whenThere) {
            arguments.emplace_back(ziptool::exceptSwitch);
            // The name goes as the archive holds it, not through archivePath as the chosen paths
            // do.
            arguments.push_back(name);
        }
    }
    for (const std::string& path : request.paths)
        arguments.push_back(archivePath(path));
    return arguments;
}

// The files answered so by name that the main run leaves to a run of their own.
std::vector<std::string> answeredApart(const RestoreRequest& request, WhenThere answer) {
    std::vector<std::string> names;
    // toolArguments does not except these files, so the main run has them already; naming them
    // here would restore them twice.
    if (answer == request.whenThere)
        return names;
    for (const auto& [name, given] : request.answered) {
        if (given == answer)
            names.push_back(name);
    }
    return names;
}

// The names must not be empty; restoreFiles passes over an answer that has none.
std::vector<std::string> answerArguments(const RestoreRequest& request, WhenThere answer,
                                         const std::vector<std::string>& names, bool progress) {
    std::vector<std::string> arguments{"-x", request.archive, "-d", request.folder};
    if (progress)
        arguments.emplace_back("--progress");
    addAnswer(arguments, answer);
    arguments.emplace_back(ziptool::exactSwitch);
    arguments.insert(arguments.end(), names.begin(), names.end());
    return arguments;
}

// An end without an exit code counts as failed. Warnings count as run through, so that files left
// out are reported one by one and the rest still counted.
bool ranThrough(const ToolEnd& end) {
    return end.exitCode &&
           (*end.exitCode == static_cast<int>(ziptool::ExitStatus::Success) ||
            *end.exitCode == static_cast<int>(ziptool::ExitStatus::CompletedWithWarnings));
}

std::string filesText(unsigned files) {
    return files == 1 ? "1 file" : std::to_string(files) + " files";
}

// One run of the tool, its count and what it left out added to the outcome;
// false when it failed, the outcome then telling why.
bool runOnce(platform::System& system, const std::vector<std::string>& arguments,
             RestoreOutcome& outcome, const std::function<void()>& whileWaiting,
             const std::function<void(std::string_view)>& progressLine) {
    // Stays empty until the tool tells its count. A run that ends well but never told it is taken
    // as failed, which a plain 0 could not show.
    std::optional<unsigned> restored;
    const ToolEnd end = runZipTool(
        system, arguments,
        [&](std::string_view line) {
            if (const std::optional<unsigned> count = ziptool::readRestoredLine(line))
                restored = count;
            else if (progressLine)
                progressLine(line);
        },
        whileWaiting);
    if (!ranThrough(end) || !restored) {
        outcome.failure = failureLine(end);
        return false;
    }
    outcome.restored += *restored;
    const std::vector<std::string> leftOut = leftOutLines(end.errors);
    outcome.notRestored.insert(outcome.notRestored.end(), leftOut.begin(), leftOut.end());
    return true;
}

} // namespace

std::string archivePath(std::string_view typed) {
    std::string path(typed);
    std::replace(path.begin(), path.end(), '\\', '/');
    // For "\Photos\2026\" the path is now "/Photos/2026/": first is 1, last is 11, and the 11
    // characters from 1 on give "Photos/2026". A path of separators alone gives an empty one;
    // without the test below, substr would throw.
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    const size_t last = path.find_last_not_of('/');
    return path.substr(first, last - first + 1);
}

platform::Result<std::vector<std::string>>
findConflicts(platform::System& system, const RestoreRequest& request,
              const std::function<void()>& whileWaiting) {
    // whenThere and answered play no part here: this run finds the files the user is yet to be
    // asked about.
    std::vector<std::string> arguments{"-x", request.archive, "-d", request.folder,
                                       std::string(ziptool::conflictsSwitch)};
    for (const std::string& path : request.paths)
        arguments.push_back(archivePath(path));
    std::vector<std::string> names;
    // One name that cannot be read fails the whole look, but only after the tool has ended, as the
    // line callback returns nothing that could stop it.
    bool readable = true;
    const ToolEnd end = runZipTool(
        system, arguments,
        [&](std::string_view line) {
            std::optional<std::string> name = unescapedName(line);
            if (name)
                names.push_back(std::move(*name));
            else
                readable = false;
        },
        whileWaiting);
    // Tested before readable, so that a failed run is told by the tool's own reason.
    if (!ranThrough(end))
        return platform::Error{failureLine(end)};
    if (!readable)
        return platform::Error{"the zip tool named a file in a way it never does"};
    return names;
}

RestoreOutcome restoreFiles(platform::System& system, const RestoreRequest& request,
                            const std::function<void()>& whileWaiting,
                            const std::function<void(std::string_view)>& progressLine) {
    const bool progress = static_cast<bool>(progressLine);
    RestoreOutcome outcome;
    if (!runOnce(system, toolArguments(request, progress), outcome, whileWaiting, progressLine))
        return outcome;
    // Skip has no run: its files are excepted from the main run and so left alone. With whenThere
    // Skip and files answered both other ways, the tool runs three times.
    for (const WhenThere answer : {WhenThere::KeepBoth, WhenThere::Replace}) {
        const std::vector<std::string> names = answeredApart(request, answer);
        if (names.empty())
            continue;
        // An outcome of its own keeps this run's failure out of the whole one, where restoreReport
        // would take it to mean that nothing was restored.
        RestoreOutcome run;
        if (!runOnce(system, answerArguments(request, answer, names, progress), run, whileWaiting,
                     progressLine)) {
            // What the runs before restored is there: only these files are not.
            for (const std::string& name : names)
                outcome.notRestored.push_back(name + ": " + run.failure);
            continue;
        }
        outcome.restored += run.restored;
        outcome.notRestored.insert(outcome.notRestored.end(), run.notRestored.begin(),
                                   run.notRestored.end());
    }
    return outcome;
}

// Gives at least one line on either path, which restoreAll relies on when it shows the first as
// the window's status.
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
