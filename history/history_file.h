// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "history/history_record.h"
#include "platform/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace history {

// The history's bound in bytes: past it the oldest records go. Some thousand
// runs: years of a few monthly jobs.
inline constexpr size_t historyLimit = 256u << 10;
// One record's bound: the longest of its texts is cut to fit.
inline constexpr size_t recordLimit = 16u << 10;

// The history file in the user's own state folder (made when missing).
platform::Result<std::string> historyPath();

// Adds the record at the end, written whole in the file's place at once (two
// runs take turns), the oldest records dropped to stay within `limit`, lines
// that are no records dropped too. Why not, when it could not be written (a
// link or a folder at its name stays as it is): a history that cannot be
// kept never changes how a job ends.
platform::Status appendRecord(const Record& record, const std::string& path,
                              size_t limit = historyLimit);

// The records, oldest first; damaged lines are passed over, and a file that
// cannot be read at all holds none.
std::vector<Record> readRecords(const std::string& path);

} // namespace history
