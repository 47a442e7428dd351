// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// The comment of an archive the tool writes, after its mark (archive_mark.h):
//
//   Corvane: tool=corvane-zip
//   source=C:\Users\Bob\Documents
//
// a "key=value" field a line, lines ending in "\n". source is the folder the
// entries' paths are below, as the caller named it, so that a restore can
// put them back there; it is left out when the archive holds the files of
// more than one folder, or when no restore could take it.
struct MarkField {
    std::string key;
    std::string value;
};

inline constexpr std::string_view sourceKey = "source";

// With -l, prints the archive's mark's fields instead of its entries, a
// "key=value" line each; nothing when the archive carries no mark.
inline constexpr std::string_view markSwitch = "--mark";

// The longest comment an end record holds.
inline constexpr size_t longestComment = 0xFFFF;

// The folder of a source as the command line gives it ("C:\Data\*.*" is
// C:\Data, as are "C:\Data\" and "C:\Data"), when a restore can take it:
// a whole Windows path from a drive's root, with no "." or ".." in it, no
// "/" and no control character. None otherwise.
std::optional<std::string> restorableFolder(std::string_view folder);

// Whether a comment begins with the mark.
bool carriesMark(std::string_view comment);

// The comment an archive the tool begins ends with: the mark, and the source
// when the entries lie below one folder a restore can take (none: not told).
std::string beganComment(const std::optional<std::string>& source);

// The comment an update writes in place of the old one. Another tool's comment,
// or none, stays byte for byte, so that the archive never becomes Corvane's;
// a marked one keeps each line but its source, which stays only when the
// update's source is the same folder, letter case aside.
std::string updatedComment(std::string_view old, const std::optional<std::string>& source);

// The fields of a marked comment, the mark's own first: each line of the form
// "key=value" whose key is lowercase letters and whose value holds no control
// character. None when the comment carries no mark.
std::optional<std::vector<MarkField>> markFields(std::string_view comment);

std::string fieldLine(const MarkField& field);
// A line of -l --mark's read back; none when it is no field.
std::optional<MarkField> readFieldLine(std::string_view line);

} // namespace ziptool
