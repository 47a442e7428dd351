// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "history/job_status.h"

#include "history/utc_time.h"

#include <algorithm>

namespace history {

namespace {

// Works out from the history how each job stands and puts it into words. jobStates folds the
// records into one state per job, later records replacing what earlier ones set, so they must come
// oldest first. trouble judges such a state at a given time, and freshAndGood and statusLine rest
// on its answer, so they cannot disagree. toldAlready compares the last notice with the last clean
// run.
constexpr int64_t hour = 3600;
constexpr int64_t day = 24 * hour;

// A run with no exit field reads as an empty text and so counts as failed.
bool leftABackup(const Record& run) {
    const std::string exit = run.field("exit");
    return exit == "0" || exit == "1";
}

// Units change at two hours and two days, and fractions are dropped: 5400 seconds give "90
// minutes", 100000 give "27 hours". A time in the future gives "0 minutes".
std::string age(int64_t seconds) {
    if (seconds < 2 * hour)
        return std::to_string(std::max<int64_t>(seconds / 60, 0)) + " minutes";
    if (seconds < 2 * day)
        return std::to_string(seconds / hour) + " hours";
    return std::to_string(seconds / day) + " days";
}

// The reference holds only until the next job is added, so it is looked up afresh for each record.
JobState& stateOf(std::vector<JobState>& states, const std::string& job) {
    const auto found = std::find_if(states.begin(), states.end(),
                                    [&job](const JobState& state) { return state.job == job; });
    if (found != states.end())
        return *found;
    states.push_back({job, {}, {}, {}, {}, {}, {}});
    return states.back();
}

} // namespace

std::vector<JobState> jobStates(const std::vector<Record>& records) {
    std::vector<JobState> states;
    for (const Record& record : records) {
        JobState& state = stateOf(states, record.job);
        switch (record.kind) {
        case RecordKind::Scheduled:
            state.frequency = record.field("frequency");
            break;
        case RecordKind::Unscheduled:
            state.frequency.clear();
            break;
        case RecordKind::Run:
            state.lastRun = record;
            if (leftABackup(record))
                state.lastGood = record.when;
            // Exit 1 counts for lastGood above but not here, and neither does a test with any
            // result but "sound".
            if (record.field("exit") == "0" &&
                (record.field("test").empty() || record.field("test") == "sound"))
                state.lastClean = record.when;
            // An untested run leaves the earlier test result standing.
            if (!record.field("test").empty())
                state.lastTest = record;
            break;
        case RecordKind::Notified:
            state.lastNotice = record;
            break;
        case RecordKind::Removed:
            break;
        }
    }
    // Also drops jobs known only from removals or notices, for which stateOf made an entry.
    std::erase_if(states,
                  [](const JobState& state) { return !state.lastRun && state.frequency.empty(); });
    return states;
}

// Any name but "daily" and "weekly" gets the monthly limit.
int64_t staleAfterSeconds(const std::string& frequency) {
    if (frequency == "daily")
        return 2 * day;
    if (frequency == "weekly")
        return 9 * day;
    return 35 * day;
}

// The first match wins, so a failed run hides a bad test, and both are reported even for an
// unscheduled job. Only age depends on a schedule: a daily job last good 200000 seconds ago is
// past its 172800 and gives "no good backup for 2 days", while exactly 172800 still passes.
std::string trouble(const JobState& state, int64_t now) {
    if (state.lastRun && !leftABackup(*state.lastRun))
        return "the last run failed: " + state.lastRun->field("outcome");
    if (state.lastTest && state.lastTest->field("test") != "sound")
        return "the last test found the archive " + state.lastTest->field("test");
    if (state.frequency.empty())
        return {};
    if (!state.lastGood)
        return "no good backup yet";
    if (now - *state.lastGood > staleAfterSeconds(state.frequency))
        return "no good backup for " + age(now - *state.lastGood);
    return {};
}

bool freshAndGood(const JobState& state, int64_t now) {
    return trouble(state, now).empty();
}

// A notice from the same second as the clean run counts as the later one.
bool toldAlready(const JobState& state, const std::string& about) {
    return state.lastNotice && state.lastNotice->field("about") == about &&
           (!state.lastClean || state.lastNotice->when >= *state.lastClean);
}

std::string statusLine(const JobState& state, int64_t now) {
    std::string line = state.job;
    line += state.frequency.empty() ? " (not scheduled)" : " (" + state.frequency + ")";
    line += state.lastRun
                ? "\n  last run " + utcText(state.lastRun->when) + ": exit " +
                      state.lastRun->field("exit") + ", " + state.lastRun->field("outcome")
                : std::string("\n  never run");
    if (state.lastGood)
        line += "\n  last good backup " + age(now - *state.lastGood) + " ago";
    if (state.lastTest)
        line += "\n  archive last tested " + utcText(state.lastTest->when) + ": " +
                state.lastTest->field("test");
    const std::string wrong = trouble(state, now);
    line += wrong.empty() ? "\n  fresh and good" : "\n  NOT GOOD: " + wrong;
    return line;
}

} // namespace history
