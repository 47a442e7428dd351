// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "history/history_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace history {

// What the history says of one job.
struct JobState {
    std::string job;
    // "monthly", "weekly" or "daily" while it is scheduled; empty otherwise.
    std::string frequency;
    std::optional<Record> lastRun;
    std::optional<int64_t> lastGood; // the last run that left a backup (exit 0 or 1)
    // The last run with no trouble at all: every file stored, its test (if
    // any) finding the archive sound.
    std::optional<int64_t> lastClean;
    std::optional<Record> lastTest;   // the last run whose archive was tested
    std::optional<Record> lastNotice; // the last time the user was told of it
};

// Every job the history names, run or scheduled, in the order first named;
// a job scheduled and then unscheduled, and never run, is left out.
std::vector<JobState> jobStates(const std::vector<Record>& records);

// How long a job may go without a good backup before it is stale: its period
// and a grace (a monthly job 35 days).
int64_t staleAfterSeconds(const std::string& frequency);

// Whether the job is fresh and good at `now`: its last run left a backup, its
// last test (if any) found it sound, and, when it is scheduled, its last good
// backup is no older than its period and grace.
bool freshAndGood(const JobState& state, int64_t now);

// Why not, in a few words for the user; empty when it is.
std::string trouble(const JobState& state, int64_t now);

// Whether the user was told of this trouble already: the job's last notice was
// about the same thing, and no run free of trouble came between (a backup that
// left files out, or whose archive is damaged, is good but no end of that).
bool toldAlready(const JobState& state, const std::string& about);

// One line of `corvane --status` for the job.
std::string statusLine(const JobState& state, int64_t now);

} // namespace history
