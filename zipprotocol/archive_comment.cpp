// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipprotocol/archive_comment.h"

#include "zipprotocol/archive_mark.h"

#include <algorithm>
#include <cctype>

namespace ziptool {

namespace {

// Windows takes no longer path.
constexpr size_t longestPath = 32767;
constexpr std::string_view sourcePrefix = "source=";

// DEL counts as a control character here too. The cast keeps bytes of 0x80 and up from turning
// negative and being taken for one.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool isDriveRoot(std::string_view path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
           path[1] == ':' && path[2] == '\\';
}

// Each name between backslashes is a name: none empty, "." or "..".
bool namesAreNames(std::string_view below) {
    if (below.empty())
        return true;
    size_t start = 0;
    for (;;) {
        // With no further backslash find gives npos, and min turns that into the end of the text,
        // so the last name is checked like the others. "a\\b" holds an empty name between its
        // backslashes and fails.
        const size_t end = std::min(below.find('\\', start), below.size());
        const std::string_view name = below.substr(start, end - start);
        if (name.empty() || name == "." || name == "..")
            return false;
        if (end == below.size())
            return true;
        start = end + 1;
    }
}

// Only A to Z are folded, whatever the locale; bytes of letters beyond ASCII must match exactly
// for two folders to count as the same.
char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameFolder(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return folded(x) == folded(y);
           });
}

// A last line is added even when empty, so joining the lines with "\n" gives back the same text
// and front() always exists. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The mark's line, the source's when there is one, then the rest as they were.
std::string joined(const std::vector<std::string_view>& rest,
                   const std::optional<std::string>& source) {
    std::string comment(archiveMark);
    if (source)
        comment += "\n" + std::string(sourcePrefix) + *source;
    for (const std::string_view line : rest)
        comment.append("\n").append(line);
    return comment;
}

} // namespace

std::optional<std::string> restorableFolder(std::string_view folder) {
    // Stopping at three characters keeps the backslash of a bare root: "C:\Data\" becomes
    // "C:\Data", while "C:\" stays as it is.
    while (folder.size() > 3 && folder.back() == '\\')
        folder.remove_suffix(1);
    if (!isDriveRoot(folder) || folder.size() > longestPath)
        return std::nullopt;
    if (std::any_of(folder.begin(), folder.end(), [](char c) { return c == '/' || isControl(c); }))
        return std::nullopt;
    // The length and root checks above make substr(3) valid; for a bare root it is empty, which is
    // accepted.
    if (!namesAreNames(folder.substr(3)))
        return std::nullopt;
    return std::string(folder);
}

bool carriesMark(std::string_view comment) {
    // The mark must be followed by a newline or the end, so a longer first line that merely begins
    // with it does not pass.
    return comment.starts_with(archiveMark) &&
           (comment.size() == archiveMark.size() || comment[archiveMark.size()] == '\n');
}

std::string beganComment(const std::optional<std::string>& source) {
    std::string comment = joined({}, source);
    // A source that does not fit is left out whole, never cut, as a shortened path would name
    // another folder.
    return comment.size() <= longestComment ? comment : joined({}, std::nullopt);
}

std::string updatedComment(std::string_view old, const std::optional<std::string>& source) {
    if (!carriesMark(old))
        return std::string(old);
    std::vector<std::string_view> rest = linesOf(old);
    // The old mark line is dropped because joined() writes it anew.
    rest.erase(rest.begin());
    bool told = false;
    bool same = source.has_value();
    // Every source line is taken out, and one that names another folder turns same false for good.
    // With no source given, same starts false and *source is never read.
    std::erase_if(rest, [&](std::string_view line) {
        if (!line.starts_with(sourcePrefix))
            return false;
        told = true;
        same = same && sameFolder(line.substr(sourcePrefix.size()), *source);
        return true;
    });
    // A marked archive that has never told a source may hold any folder's files.
    std::string comment = joined(rest, told && same ? source : std::nullopt);
    return comment.size() <= longestComment ? comment : joined(rest, std::nullopt);
}

std::optional<std::vector<MarkField>> markFields(std::string_view comment) {
    if (!carriesMark(comment))
        return std::nullopt;
    const std::vector<std::string_view> lines = linesOf(comment);
    std::vector<MarkField> fields;
    const std::string_view markLine = lines.front();
    // The mark line may carry a field after its first space. Without a space, npos + 1 wraps to 0
    // and the whole line is tried as a field.
    if (std::optional<MarkField> own = readFieldLine(markLine.substr(markLine.find(' ') + 1)))
        fields.push_back(*own);
    for (size_t at = 1; at < lines.size(); ++at) {
        // Lines that are no field are passed over, so one odd line does not cost the others.
        if (std::optional<MarkField> field = readFieldLine(lines[at]))
            fields.push_back(*field);
    }
    return fields;
}

std::string fieldLine(const MarkField& field) {
    return field.key + "=" + field.value;
}

std::optional<MarkField> readFieldLine(std::string_view line) {
    // The first "=" divides key from value, so a value may hold more of them: "source=C:\a=b"
    // gives the value "C:\a=b". A value may be empty, a key may not.
    const size_t equals = line.find('=');
    if (equals == 0 || equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }) ||
        std::any_of(value.begin(), value.end(), isControl))
        return std::nullopt;
    return MarkField{std::string(key), std::string(value)};
}

} // namespace ziptool
