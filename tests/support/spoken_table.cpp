// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/spoken_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace testing_support {

namespace {

// Splits a line at its tabs. An empty field between two tabs is kept, but one after a final tab is
// not: "a\t\tb" gives three parts, "a\t" only one.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

// Words must match exactly. An unknown one throws, so a typing error in a table stops the test
// instead of passing as Any.
Access accessOf(const std::string& word) {
    if (word == "editable")
        return Access::Editable;
    if (word == "read-only")
        return Access::ReadOnly;
    if (word == "hidden")
        return Access::Hidden;
    if (word == "-")
        return Access::Any;
    throw std::runtime_error("an access of editable, read-only, hidden or - expected: " + word);
}

std::vector<SpokenRow> spokenTable(const std::string& file, const std::string& vendorAddress,
                                   const std::string& documents = {}) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::vector<SpokenRow> rows;
    for (std::string line; std::getline(in, line);) {
        // The empty test comes first because front() needs at least one character.
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> parts = fields(line);
        // Checked before the indexing below, which reads parts[0] to parts[4].
        if (parts.size() != 5)
            throw std::runtime_error("a row of five fields expected: " + line);
        // A label of "-" means no label and is stored as an empty string.
        SpokenRow row{parts[0], parts[1], parts[2], parts[3] == "-" ? "" : parts[3],
                      accessOf(parts[4])};
        // Replaced only when it is the whole name, unlike $DOCUMENTS, which may stand anywhere in
        // a longer name.
        if (row.name == "$VENDOR")
            row.name = vendorAddress;
        // Only the first occurrence is replaced: with documents C:\Docs, "$DOCUMENTS\a.txt"
        // becomes "C:\Docs\a.txt". With documents empty, the placeholder simply disappears.
        if (const size_t at = row.name.find("$DOCUMENTS"); at != std::string::npos)
            row.name.replace(at, std::string_view("$DOCUMENTS").size(), documents);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<SpokenRow> mainWindowSpokenTable(const std::string& vendorAddress) {
    return spokenTable(CORVANE_SPOKEN_TABLE, vendorAddress);
}

std::vector<SpokenRow> restoreWindowSpokenTable() {
    return spokenTable(CORVANE_RESTORE_SPOKEN_TABLE, {});
}

std::vector<SpokenRow> conflictWindowSpokenTable(const std::string& documents) {
    // The vendor address is empty here, so a row named $VENDOR would get an empty name.
    return spokenTable(CORVANE_CONFLICT_SPOKEN_TABLE, {}, documents);
}

std::string roleOf(toolkit::ControlKind kind) {
    using toolkit::ControlKind;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind. A value that matches no case falls through to "?".
    switch (kind) {
    case ControlKind::TextBox:
        return "text";
    case ControlKind::ComboBox:
        return "combo";
    case ControlKind::ListBox:
        return "list";
    case ControlKind::CheckBox:
        return "check";
    case ControlKind::OptionButton:
        return "option";
    case ControlKind::CommandButton:
        return "button";
    case ControlKind::Label:
        return "label";
    case ControlKind::Frame:
        return "group";
    case ControlKind::ProgressBar:
        return "progress";
    }
    return "?";
}

} // namespace testing_support
