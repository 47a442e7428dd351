// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"
#include "commandline/console.h"
#include "commandline/headless_job.h"

#include <optional>
#include <string>

namespace commandline {

// A word to the user of a job in trouble: what the notification says, and
// what it is about, so that the same trouble is told once.
struct Notice {
    std::string job;
    std::string about; // "exit=10", "test=damaged", "stale=<last good backup>"
    std::string summary;
    std::string body;
};

// What a scheduled run has to tell: that it failed, left files out, or wrote
// an archive its test found damaged; nothing after a clean success or a
// person's run, who read its words already.
std::optional<Notice> runNotice(const Request& request, const JobRun& run);

// Tells of the run's trouble, if it has any, and of every scheduled job the
// history finds with no good backup for longer than its period and grace:
// each trouble once, through a desktop notification where one can be shown,
// and always in the history and on standard error.
void tellOfTrouble(const std::optional<Notice>& ofRun, Console& console);

} // namespace commandline
