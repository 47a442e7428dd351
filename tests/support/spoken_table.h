// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <string>
#include <vector>

namespace testing_support {

// One row of what a screen reader must announce for a control of the main
// window (tests/accessibility/main_window.tsv): the role in the model's words
// ("text", "combo", "list", "check", "option", "button", "label", "group",
// "progress"), the name, the label tied to it (empty for none), and how far
// a screen reader may work it.
enum class Access { Any, Editable, ReadOnly, Hidden };
struct SpokenRow {
    std::string control;
    std::string role;
    std::string name;
    std::string label;
    Access access = Access::Any;
};

// The table, with the vendor's address put in for $VENDOR.
std::vector<SpokenRow> mainWindowSpokenTable(const std::string& vendorAddress);
// The restore window's (tests/accessibility/restore_window.tsv).
std::vector<SpokenRow> restoreWindowSpokenTable();
// The restore's question of a file already there
// (tests/accessibility/conflict_window.tsv), as it asks about a file restored
// to `documents` (view_testing::askAboutTheFileThere: C:\Users\Bob\Documents).
std::vector<SpokenRow> conflictWindowSpokenTable(const std::string& documents);

// The model's kind in the table's words.
std::string roleOf(toolkit::ControlKind kind);

} // namespace testing_support
