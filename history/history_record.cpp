// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "history/history_record.h"

#include "history/utc_time.h"

#include <array>

namespace history {

namespace {

// Turns a history record into one line of text and back. recordLine writes the time, kind and job
// first, in that order, then the other fields, with escaped keeping tabs and line ends out of the
// text. parseRecord splits at the tabs, demands the same three leading parts and undoes the
// escapes, giving nothing as soon as one part does not fit. Both directions use this one table of
// kind names, so a kind missing here would be written as "run" and could not be read back as
// itself.
constexpr std::array<std::pair<RecordKind, std::string_view>, 5> kindNames = {{
    {RecordKind::Run, "run"},
    {RecordKind::Scheduled, "scheduled"},
    {RecordKind::Unscheduled, "unscheduled"},
    {RecordKind::Removed, "removed"},
    {RecordKind::Notified, "notified"},
}};

std::string_view kindName(RecordKind kind) {
    for (const auto& [known, name] : kindNames) {
        if (known == kind)
            return name;
    }
    return "run";
}

// An unknown name gives nothing rather than a default, so parseRecord rejects the line instead of
// taking it for a run.
std::optional<RecordKind> kindNamed(std::string_view name) {
    for (const auto& [kind, known] : kindNames) {
        if (known == name)
            return kind;
    }
    return std::nullopt;
}

// The backslash is escaped as well, so that a backslash followed by "t" in a path such as C:\temp
// does not come back as a tab.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Strict on purpose of the format: a backslash at the very end, or before a character that escaped
// never writes, makes the whole text invalid.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// A line without tabs gives one part, and a tab at the end gives an empty last part, which
// parseRecord refuses. The parts are views into the line, which must outlive them.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return parts;
        start = tab + 1;
    }
}

} // namespace

std::string Record::field(std::string_view key) const {
    for (const auto& [name, value] : fields) {
        if (name == key)
            return value;
    }
    return {};
}

// An existing key keeps its place in the order; only its value changes.
void Record::set(std::string key, std::string value) {
    for (auto& [name, old] : fields) {
        if (name == key) {
            old = std::move(value);
            return;
        }
    }
    fields.emplace_back(std::move(key), std::move(value));
}

// Keys must hold no equals sign, since it is not escaped and the reader splits at the first one.
// Values may: "note=a=b" reads back as key "note" and value "a=b".
std::string recordLine(const Record& record) {
    std::string line = "when=" + utcText(record.when) +
                       "\tkind=" + std::string(kindName(record.kind)) +
                       "\tjob=" + escaped(record.job);
    for (const auto& [key, value] : record.fields)
        line += "\t" + escaped(key) + "=" + escaped(value);
    return line;
}

std::optional<Record> parseRecord(std::string_view line) {
    const std::vector<std::string_view> parts = fieldsOf(line);
    if (parts.size() < 3 || !parts[0].starts_with("when=") || !parts[1].starts_with("kind=") ||
        !parts[2].starts_with("job="))
        return std::nullopt;
    Record record;
    const std::optional<int64_t> when = utcSeconds(parts[0].substr(5));
    const std::optional<RecordKind> kind = kindNamed(parts[1].substr(5));
    std::optional<std::string> job = unescaped(parts[2].substr(4));
    if (!when || !kind || !job || job->empty())
        return std::nullopt;
    record.when = *when;
    record.kind = *kind;
    record.job = std::move(*job);
    for (size_t i = 3; i < parts.size(); ++i) {
        const size_t equals = parts[i].find('=');
        if (equals == std::string_view::npos || equals == 0)
            return std::nullopt;
        std::optional<std::string> key = unescaped(parts[i].substr(0, equals));
        std::optional<std::string> value = unescaped(parts[i].substr(equals + 1));
        if (!key || !value)
            return std::nullopt;
        // Appended without looking for the key, so a repeated one is kept and field() returns the
        // first.
        record.fields.emplace_back(std::move(*key), std::move(*value));
    }
    return record;
}

} // namespace history
