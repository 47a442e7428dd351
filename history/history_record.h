// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace history {

// What a record tells of: a job's run, its test, its schedule set or ended, an
// old archive removed, or the user told of trouble.
enum class RecordKind { Run, Scheduled, Unscheduled, Removed, Notified };

// One record of the history: when, of which job, and what it has to say, in
// fields of its own (the archive, the exit code and its words, the counts, the
// names left out and why, the time taken, the test's result).
struct Record {
    RecordKind kind = RecordKind::Run;
    int64_t when = 0; // seconds since 1970, UTC
    // The job as its arguments name what it backs up: "--backup-user bob".
    std::string job;
    std::vector<std::pair<std::string, std::string>> fields;

    // The field's value; empty when the record has none.
    std::string field(std::string_view key) const;
    void set(std::string key, std::string value);
};

// The record as one line of text: "when=... kind=run job=... key=value ...",
// tab between fields, and within a value a tab, line end, carriage return and
// backslash written "\t", "\n", "\r" and "\\", so that a line is always one
// record and reads as text.
std::string recordLine(const Record& record);

// The record a line holds; none for a line that is no record (damaged, cut
// short, or written by something else), which a reader passes over.
std::optional<Record> parseRecord(std::string_view line);

} // namespace history
