// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/listed_entry.h"

#include <array>
#include <charconv>

namespace corvane {

namespace {

// Reads one line of the zip tool's listing into a ListedEntry. The line is cut at its tabs first
// and the name unescaped after that, so an escaped tab in a name cannot be taken for a separator.
// Each piece is then converted by its own helper, and a failure in any of them refuses the whole
// line. The third and sixth fields must be there but are not read.
constexpr size_t fieldCount = 7;

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

std::optional<std::array<std::string_view, fieldCount>> fieldsOf(std::string_view line) {
    std::array<std::string_view, fieldCount> fields;
    size_t start = 0;
    for (size_t i = 0; i < fieldCount; ++i) {
        const size_t tab = line.find('\t', start);
        const bool last = i + 1 == fieldCount;
        // Refuses a line unless it has exactly six tabs: one missing shows before the last field,
        // one too many shows in it.
        if (last != (tab == std::string_view::npos))
            return std::nullopt;
        fields[i] = line.substr(start, last ? std::string_view::npos : tab - start);
        // After the last field tab is npos and this wraps to 0, but the loop ends there and start
        // is not used again.
        start = tab + 1;
    }
    return fields;
}

// The whole text must be the number: "12x", an empty text and a value too large for Number all
// give nothing.
template <typename Number> std::optional<Number> numberOf(std::string_view text, int base) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<EntryKind> kindOf(std::string_view word) {
    if (word == "file")
        return EntryKind::File;
    if (word == "folder")
        return EntryKind::Folder;
    if (word == "link")
        return EntryKind::Link;
    return std::nullopt;
}

// One escape at text[at] (just after the backslash): the byte it stands for
// and how many characters it took.
std::optional<std::pair<char, size_t>> escapeAt(std::string_view text, size_t at) {
    if (at >= text.size())
        return std::nullopt;
    switch (text[at]) {
    case 't':
        return std::pair{'\t', size_t{1}};
    case 'n':
        return std::pair{'\n', size_t{1}};
    case 'r':
        return std::pair{'\r', size_t{1}};
    case '\\':
        return std::pair{'\\', size_t{1}};
    case 'x': {
        // Both digits must lie inside the text before they are read.
        if (at + 2 >= text.size())
            return std::nullopt;
        const std::optional<unsigned> high = hexDigit(text[at + 1]);
        const std::optional<unsigned> low = hexDigit(text[at + 2]);
        if (!high || !low)
            return std::nullopt;
        // The three characters are the "x" and its two digits, so "x41" gives "A".
        return std::pair{static_cast<char>(*high * 16 + *low), size_t{3}};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// One bad escape refuses the whole name, so that no file is listed under a name it does not have.
std::optional<std::string> unescapedName(std::string_view field) {
    std::string name;
    name.reserve(field.size());
    for (size_t at = 0; at < field.size(); ++at) {
        if (field[at] != '\\') {
            name += field[at];
            continue;
        }
        const std::optional<std::pair<char, size_t>> escape = escapeAt(field, at + 1);
        if (!escape)
            return std::nullopt;
        name += escape->first;
        // This skips what follows the backslash, and the loop's own step skips the backslash. In
        // "a\tb" the backslash is at 1, so at becomes 2 here and then 3, the "b".
        at += escape->second;
    }
    return name;
}

std::optional<ListedEntry> readListedEntry(std::string_view line) {
    const auto fields = fieldsOf(line);
    if (!fields)
        return std::nullopt;
    std::optional<std::string> name = unescapedName((*fields)[0]);
    const std::optional<uint64_t> size = numberOf<uint64_t>((*fields)[1], 10);
    const std::optional<uint32_t> crc = numberOf<uint32_t>((*fields)[4], 16);
    const std::optional<EntryKind> kind = kindOf((*fields)[6]);
    // numberOf would take a short checksum such as "1F", so its length is checked apart. An empty
    // name unescapes without error and has to be refused here.
    if (!name || name->empty() || !size || !crc || (*fields)[4].size() != 8 || !kind)
        return std::nullopt;
    // The fields are views into the line, so the text kept from them is copied.
    return ListedEntry{std::move(*name), *size, std::string((*fields)[3]), *crc, *kind};
}

} // namespace corvane
