// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "history/history_file.h"

#include "platform/state_file.h"

#include <algorithm>
#include <deque>

namespace history {

namespace {

// Of a file far past the bound, only its end is read: the line cut there is
// passed over as a damaged one.
constexpr size_t readLimit = 2 * historyLimit;
constexpr std::string_view cutMark = " [cut]";

std::string folderOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

std::vector<Record> recordsIn(const std::string& content) {
    std::vector<Record> records;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = std::min(content.find('\n', start), content.size());
        std::string_view line(content.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (std::optional<Record> record = parseRecord(line))
            records.push_back(std::move(*record));
        start = end + 1;
    }
    return records;
}

// The record's line within recordLimit: its longest text cut, again while needed.
std::string boundedLine(Record record) {
    std::string line = recordLine(record);
    while (line.size() > recordLimit && !record.fields.empty()) {
        auto longest = std::max_element(
            record.fields.begin(), record.fields.end(),
            [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
        const size_t excess = line.size() - recordLimit + cutMark.size();
        if (longest->second.size() <= excess) {
            longest->second = std::string(cutMark.substr(1));
        } else {
            longest->second.resize(longest->second.size() - excess);
            longest->second += cutMark;
        }
        const std::string shorter = recordLine(record);
        if (shorter.size() >= line.size())
            break;
        line = shorter;
    }
    return line;
}

} // namespace

platform::Result<std::string> historyPath() {
    platform::Result<std::string> folder = platform::stateFolder();
    if (!folder)
        return folder;
    return *folder + (folder->find('\\') != std::string::npos ? "\\history.txt" : "/history.txt");
}

platform::Status appendRecord(const Record& record, const std::string& path, size_t limit) {
    const std::shared_ptr<void> held = platform::holdStateFolder(folderOf(path));
    // A run that died between writing its new copy and renaming it left the
    // copy; while the folder is held no live run is writing one.
    if (held)
        platform::removeLeftReplacements(path);
    // A link or anything but a file at the history's name is someone else's:
    // it stays, and this run's record is not kept.
    const platform::Result<std::string> old = platform::readStateFile(path, readLimit);
    if (!old)
        return old.error();
    std::deque<std::string> lines;
    for (const Record& kept : recordsIn(*old))
        lines.push_back(recordLine(kept));
    lines.push_back(boundedLine(record));
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    while (size > limit && lines.size() > 1) {
        size -= lines.front().size() + 1;
        lines.pop_front();
    }
    std::string content;
    for (const std::string& line : lines)
        content += line + "\n";
    return platform::replaceStateFile(path, content);
}

std::vector<Record> readRecords(const std::string& path) {
    const platform::Result<std::string> content = platform::readStateFile(path, readLimit);
    return content ? recordsIn(*content) : std::vector<Record>{};
}

} // namespace history
