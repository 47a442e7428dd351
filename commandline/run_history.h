// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"
#include "commandline/console.h"
#include "commandline/headless_job.h"
#include "commandline/old_archives.h"
#include "platform/system.h"

#include <cstdint>
#include <optional>
#include <string>

namespace commandline {

// The job's name in the history: what it backs up, as its arguments say it
// ("--backup-user bob"), whatever else it runs with.
std::string historyJob(const Request& request);

// Whether the scheduler started this run: its units and crontab lines set
// CORVANE_SCHEDULED, its Windows task passes --scheduled, a person's command
// does neither.
bool scheduledRun(const Request& request);

// Adds the run's record to the history: when, which job, started by whom (the
// scheduler, or a command), the archive, the exit code and its words, what the
// job said (the names left out and why among it), its bytes and time, and its
// archive's test when one ran. A history that cannot be written is said on the
// console and changes nothing else.
void recordRun(const Request& request, const JobRun& run, platform::System& system, double seconds,
               Console& console);

// Each old archive --keep took away (or could not), a record each.
void recordRemovals(const Request& request, const std::vector<Removal>& removals, Console& console);

// Adds the record of a ZIP button's run in the window (program.variables
// say which and how it ended), as jobEnded calls it.
void recordWindowRun(const corvane::Program& program);

// Has the program record each ZIP button's run as it ends, as the window
// programs keep them.
void keepRecordsOfWindowRuns(corvane::Program& program);

// The schedule set or ended, so that --status knows each job's period.
void recordSchedule(const Request& request, Console& console);

// The time of the job's last good backup, as the history says.
std::optional<int64_t> lastGoodBackup(const Request& request);

// `corvane --status`: a few lines for each job the history names; 0 when every
// one is fresh and good, 1 otherwise.
int showStatus(Console& console);

} // namespace commandline
