// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/run_history.h"

#include "commandline/exit_codes.h"
#include "history/history_file.h"
#include "history/job_status.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace commandline {

namespace {

// Turns finished runs, removed archives and schedule changes into history records, and reads them
// back to tell when a job last succeeded and how the jobs stand. historyJob names the job on both
// sides, so what is written and what is looked up meet by plain text comparison. Runs from a
// command and from the window share runRecord; the command's path adds the duration and reports a
// failed write through append, while the window's path writes silently.
int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A code absent from the table gives an empty text, which runRecord then stores as the outcome.
std::string meaningOf(ExitCode code) {
    for (const ExitCodeMeaning& meaning : exitCodeMeanings()) {
        if (meaning.code == code)
            return std::string(meaning.meaning);
    }
    return {};
}

std::string origin(const Request& request) {
    return scheduledRun(request) ? "scheduler" : "command";
}

// The archive's path is one inside the prefix and has to be resolved to the host's before its size
// can be read. An empty result means the size is unknown, and runRecord then leaves the field out.
std::string archiveBytes(const std::string& archive, const platform::System& system) {
    const std::optional<std::string> host = system.prefix().resolve(archive);
    if (!host)
        return {};
    std::error_code error;
    // The u8string makes the path read as UTF-8 whatever the system's code page, and the error
    // argument keeps a missing file from throwing.
    const uintmax_t size = std::filesystem::file_size(
        std::filesystem::path(std::u8string(host->begin(), host->end())), error);
    return error ? std::string() : std::to_string(size);
}

void append(const history::Record& record, Console& console) {
    const platform::Result<std::string> path = history::historyPath();
    // A missing path and a failed write end in the same Status, so one message below serves both.
    const platform::Status written =
        path ? history::appendRecord(record, *path) : platform::Status(path.error());
    if (!written)
        console.write(Console::Stream::Error,
                      "Corvane could not add this run to its history: " + written.error().text);
}

} // namespace

bool scheduledRun(const Request& request) {
    const char* scheduled = std::getenv("CORVANE_SCHEDULED");
    // Just the exact value "1" counts: CORVANE_SCHEDULED=0 or an empty one leaves the run a
    // person's. The null test must come first, as a string cannot be built from null.
    return request.scheduled || (scheduled != nullptr && std::string(scheduled) == "1");
}

std::string historyJob(const Request& request) {
    // How a run makes folders or prunes old archives does not change what it backs up, so both are
    // cleared on a copy: user bob's job stays "--backup-user bob" with or without --keep. Changing
    // this text would part a job from the records it already has.
    Request backedUp = request;
    backedUp.createFolders = false;
    backedUp.keepMonths.reset();
    std::string job;
    for (const std::string& argument : jobArguments(backedUp))
        job += (job.empty() ? "" : " ") + argument;
    return job;
}

namespace {

history::Record runRecord(const Request& request, const JobRun& run, const platform::System& system,
                          const std::string& by) {
    history::Record record;
    record.kind = history::RecordKind::Run;
    record.when = now();
    record.job = historyJob(request);
    record.set("by", by);
    record.set("archive", run.archive);
    record.set("exit", std::to_string(static_cast<int>(run.code)));
    record.set("outcome", meaningOf(run.code));
    if (const std::string bytes =
            run.archive.empty() ? std::string() : archiveBytes(run.archive, system);
        !bytes.empty())
        record.set("bytes", bytes);
    // Counts are written for completed runs alone, so in a failed run's record they are absent
    // rather than zero.
    if (run.code == ExitCode::Done || run.code == ExitCode::DoneWithWarnings) {
        record.set("stored", std::to_string(run.filesStored));
        record.set("stored-bytes", std::to_string(run.bytesStored));
        record.set("left-out", std::to_string(run.leftOut.size()));
        std::string names;
        // One name per line, with no line end after the last. When nothing was left out, the count
        // is still written as "0" but the names are not.
        for (const std::string& line : run.leftOut)
            names += (names.empty() ? "" : "\n") + line;
        if (!names.empty())
            record.set("left-out-names", names);
    }
    record.set("said", run.said);
    if (!run.test.empty()) {
        record.set("test", run.test);
        record.set("test-said", run.testSaid);
    }
    return record;
}

} // namespace

void recordRun(const Request& request, const JobRun& run, platform::System& system, double seconds,
               Console& console) {
    history::Record record = runRecord(request, run, system, origin(request));
    // snprintf cuts at the buffer's size instead of running past it; 12.34 seconds is kept as
    // "12.3".
    char taken[32];
    std::snprintf(taken, sizeof taken, "%.1f", seconds);
    record.set("seconds", taken);
    append(record, console);
}

void recordWindowRun(const corvane::Program& program) {
    const corvane::ProgramVariables& done = program.variables;
    // Rebuilds the request a command would have had for the same backup, so that historyJob gives
    // both the same name. The label is copied for folder jobs alone.
    Request request;
    request.job = done.LastJobOfUser ? Job::User : Job::Folder;
    request.target = done.LastJobSource;
    if (!done.LastJobOfUser)
        request.label = done.LastJobLabel;
    const JobRun run = runOf(done, true);
    const history::Record record = runRecord(request, run, program.system, "window");
    // The window said what went wrong in its own boxes; a history it cannot
    // keep is no news worth another.
    const platform::Result<std::string> path = history::historyPath();
    if (path)
        (void)history::appendRecord(record, *path);
}

void keepRecordsOfWindowRuns(corvane::Program& program) {
    // The callback holds a reference to the program it is stored in, so the program must stay at
    // its address for as long as a job can end.
    program.jobEnded = [&program] { recordWindowRun(program); };
}

void recordRemovals(const Request& request, const std::vector<Removal>& removals,
                    Console& console) {
    for (const Removal& removal : removals) {
        history::Record record;
        record.kind = history::RecordKind::Removed;
        record.when = now();
        record.job = historyJob(request);
        record.set("archive", removal.archive);
        // A failed removal is also recorded under the kind Removed; the error field is what tells
        // it from a successful one.
        if (!removal.error.empty()) {
            record.set("error", removal.error);
            console.write(Console::Stream::Error, "The old archive " + removal.archive +
                                                      " could not be removed: " + removal.error);
        }
        append(record, console);
    }
}

void recordSchedule(const Request& request, Console& console) {
    history::Record record;
    // Whatever is not Add is written as Unscheduled, so a request that merely lists the entries
    // must not be passed here.
    record.kind = request.schedule == ScheduleAction::Add ? history::RecordKind::Scheduled
                                                          : history::RecordKind::Unscheduled;
    record.when = now();
    record.job = historyJob(request);
    if (request.schedule == ScheduleAction::Add)
        record.set("frequency", frequencyName(request.frequency));
    append(record, console);
}

// Empty when there is no history path, when the job has no state, or when its state has no good
// backup. isDue takes all three as due.
std::optional<int64_t> lastGoodBackup(const Request& request) {
    const platform::Result<std::string> path = history::historyPath();
    if (!path)
        return std::nullopt;
    const std::string job = historyJob(request);
    for (const history::JobState& state : history::jobStates(history::readRecords(*path))) {
        if (state.job == job)
            return state.lastGood;
    }
    return std::nullopt;
}

int showStatus(Console& console) {
    const platform::Result<std::string> path = history::historyPath();
    if (!path) {
        console.write(Console::Stream::Error, "Corvane has no history: " + path.error().text);
        return 1;
    }
    const std::vector<history::JobState> states = history::jobStates(history::readRecords(*path));
    if (states.empty()) {
        console.write(Console::Stream::Output, "Corvane has run and scheduled no job.");
        return 0;
    }
    // One time for the whole report, so that the jobs are judged against the same moment.
    const int64_t at = now();
    bool allGood = true;
    std::string text;
    for (const history::JobState& state : states) {
        text += (text.empty() ? "" : "\n") + history::statusLine(state, at);
        // One job that is not fresh and good settles the exit code at 1; good jobs after it cannot
        // turn it back.
        allGood = history::freshAndGood(state, at) && allGood;
    }
    console.write(Console::Stream::Output, text);
    return allGood ? 0 : 1;
}

} // namespace commandline
