// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/arguments.h"

#include <string>
#include <string_view>
#include <vector>

namespace commandline {

// The name of a scheduled job in the system's scheduler: "corvane-backup-" and a
// hash of what the job backs up (its login, or its folder and label), so that
// the same job always has the same entry however it runs (--create-folders,
// --keep or not), and anyone can tell Corvane's entries from others.
std::string entryName(const Request& request);

// The name an entry of the same job got, scheduled with --create-folders,
// when the hash took every argument of the job: such an entry is still found
// to be removed, whatever switches off is given.
std::string formerEntryName(const Request& request);

// The names the job's entry may have: its own, and the one it had before.
std::vector<std::string> entryNamesOf(const Request& request);

inline constexpr std::string_view entryNamePrefix = "corvane-backup-";

// The job as the user wrote it, for the entry's description and the list.
std::string jobDescription(const Request& request);

// Whether a text holds a character no scheduler's line can carry (a control
// character: a line end above all).
bool holdsLineBreaker(std::string_view text);

} // namespace commandline
