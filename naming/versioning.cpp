// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "naming/versioning.h"

#include "metrics/path_names.h"
#include "naming/name_rules.h"
#include "window/main_window.h"
#include "window/system_drive.h"

#include <string>

namespace corvane {

namespace {

// Rules 1, 3 and 5, the names every handler here rewrites.
void writeNames(MainWindow& w, const std::string& drive, const std::string& prefix) {
    writeExampleFileName(w, prefix);
    writeUserFileName(w, prefix);
    writeUserFiles(w, drive);
}

} // namespace

// The name rules take month and year from the controls themselves; only the drive, for the user's
// folder, and the prefix, for the zip names, are worked out here.
void cmbFileNameMonth_Click(MainWindow& w) {
    writeNames(w, GetSystemDriveLetter(w.program.system), QualifyPath(w.txtDefaultPath.text()));
    w.program.ui.sendTabs(1);
}

void cmbFileNameYear_Click(MainWindow& w) {
    writeNames(w, GetSystemDriveLetter(w.program.system), QualifyPath(w.txtDefaultPath.text()));
    w.program.ui.sendTabs(2);
}

void optNo_Click(MainWindow& w) {
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    // Must come before the names are written: writeUserFileName appends whatever month text it
    // finds, so a "05" left here would stay in the user's zip name.
    w.cmbFileNameMonth.setText({});
    w.frmMonth.setVisible(false);
    w.cmbFileNameMonth.setVisible(false);
    // Called in place of writeNames, whose rule for this field takes the month.
    writeExampleFileNameWithoutMonth(w, prefix);
    writeUserFileName(w, prefix);
    writeUserFiles(w, drive);
}

void optYes_Click(MainWindow& w) {
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    w.frmMonth.setVisible(true);
    // Without a leading zero; the refill below puts the two-digit item back.
    w.cmbFileNameMonth.setText(std::to_string(w.program.system.info().today().month));
    w.cmbFileNameMonth.setVisible(true);
    writeNames(w, drive, prefix);
    // Both lists are emptied ahead of the refill in Form_Load2, so old items cannot stay beside
    // the new ones.
    w.cmbFileNameMonth.clear();
    w.cmbFileNameYear.clear();
    w.Form_Load2();
    w.program.ui.sendTabs(2);
    // Runs after the refill to pick up the final month text, and qualifies the destination again
    // in case it has changed since the prefix above was made. With no user it replaces the empty
    // field that rule 3 leaves.
    writeUserFileNameEvenWithoutUser(w, QualifyPath(w.txtDefaultPath.text()));
}

} // namespace corvane
