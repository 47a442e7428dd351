// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/trouble_notice.h"

#include "commandline/notification.h"
#include "commandline/run_history.h"
#include "history/history_file.h"
#include "history/job_status.h"
#include "history/utc_time.h"

#include <chrono>
#include <vector>

namespace commandline {

namespace {

// Decides which troubles the user must hear of and tells them by notification, on standard error
// and in the history. runNotice judges a single run; tellOfTrouble takes its result, adds the
// scheduled jobs gone stale, and skips what the history says was told already. The run should be
// in the history before tellOfTrouble reads it, or a job that has just succeeded may still count
// as stale.
int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The message boxes' CR LF as a notification's line ends.
std::string plainLines(const std::string& text) {
    std::string plain;
    for (const char c : text) {
        if (c != '\r')
            plain += c;
    }
    return plain;
}

// What the user can do about it, the job's own command among it.
std::string whatToDo(const std::string& job) {
    return "\nSee what happened with: corvane --status\nRun it again with: corvane " + job;
}

std::vector<Notice> staleNotices(const std::vector<history::JobState>& states, int64_t at) {
    std::vector<Notice> notices;
    for (const history::JobState& state : states) {
        // Jobs without a schedule have no period to overrun, and jobs without a good backup have
        // no time to count from. The test of lastGood also guards the dereference after it.
        if (state.frequency.empty() || !state.lastGood ||
            at - *state.lastGood <= history::staleAfterSeconds(state.frequency))
            continue;
        // Whole days, rounded down: 200000 seconds are told as 2 days.
        const int64_t days = (at - *state.lastGood) / 86400;
        // The time of the last good backup is part of what the notice is about. It stays the same
        // while the job is stale, so the trouble is recognised as told; after a newer good backup,
        // going stale again is a new trouble.
        notices.push_back({state.job, "stale=" + history::utcText(*state.lastGood),
                           "Corvane: no backup for " + std::to_string(days) + " days",
                           "The " + state.frequency + " backup " + state.job +
                               " has made no good archive since " +
                               history::utcText(*state.lastGood) + "." + whatToDo(state.job)});
    }
    return notices;
}

void tell(const Notice& notice, Console& console) {
    // On Windows this call holds the run for ten seconds while the balloon is up, so the console
    // text follows after that.
    const platform::Status shown = showNotification(notice.summary, notice.body);
    console.write(Console::Stream::Error, notice.summary + "\n" + notice.body);
    if (!shown)
        console.write(Console::Stream::Error,
                      "(No desktop notification could be shown: " + shown.error().text + ")");
    // Written even when no notification could be shown, since standard error has carried the text.
    // Later runs read this record back to know the trouble was told.
    history::Record record;
    record.kind = history::RecordKind::Notified;
    record.when = now();
    record.job = notice.job;
    record.set("about", notice.about);
    record.set("summary", notice.summary);
    record.set("shown", shown ? "yes" : "no: " + shown.error().text);
    const platform::Result<std::string> path = history::historyPath();
    if (path)
        (void)history::appendRecord(record, *path);
}

} // namespace

std::optional<Notice> runNotice(const Request& request, const JobRun& run) {
    if (!scheduledRun(request))
        return std::nullopt;
    const std::string job = historyJob(request);
    const std::string words = run.said.empty() ? std::string() : "\n" + plainLines(run.said);
    if (run.code == ExitCode::Done || run.code == ExitCode::DoneWithWarnings) {
        // The test is looked at before the exit code, because a run that ended as Done can still
        // have a bad archive. It also goes before files left out: with both, the notice is about
        // "test=damaged".
        if (!run.test.empty() && run.test != "sound")
            return Notice{job, "test=" + run.test, "Corvane: the backup's archive is " + run.test,
                          "The test of " + run.archive + " found it " + run.test + ".\n" +
                              run.testSaid + whatToDo(job)};
        if (run.code == ExitCode::Done)
            return std::nullopt;
        return Notice{job, "exit=1", "Corvane: the backup left files out",
                      "The backup " + job + " to " + run.archive +
                          " left out files it could not read." + words + whatToDo(job)};
    }
    // The code is part of what the notice is about, so a job that failed with 10 and then with 11
    // is told of twice.
    return Notice{job, "exit=" + std::to_string(static_cast<int>(run.code)),
                  "Corvane: the backup failed",
                  "The backup " + job + " did not complete." + words + whatToDo(job)};
}

void tellOfTrouble(const std::optional<Notice>& ofRun, Console& console) {
    const platform::Result<std::string> path = history::historyPath();
    // Without a history path there are no states: no job is found stale, and the run's own trouble
    // is told each time.
    const std::vector<history::JobState> states =
        path ? history::jobStates(history::readRecords(*path)) : std::vector<history::JobState>{};
    const auto told = [&states](const Notice& notice) {
        for (const history::JobState& state : states) {
            if (state.job == notice.job)
                return history::toldAlready(state, notice.about);
        }
        return false;
    };
    // The states were read before this notice is recorded. A failed run of a job that is also
    // stale can therefore bring two notices, as they are about different things.
    if (ofRun && !told(*ofRun))
        tell(*ofRun, console);
    for (const Notice& notice : staleNotices(states, now())) {
        if (!told(notice))
            tell(notice, console);
    }
}

} // namespace commandline
