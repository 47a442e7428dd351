// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "naming/change_handlers.h"

#include "metrics/metrics_panels.h"
#include "metrics/path_names.h"
#include "naming/name_rules.h"
#include "window/main_window.h"
#include "window/system_drive.h"

namespace corvane {

// Passes a changed input on to the fields derived from it and, where a folder depends on that
// input, measures the folder afterwards.
void txtUsers_Change(MainWindow& w) {
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    writeUserFileName(w, prefix);
    // The user panel measures the field just written.
    writeUserFiles(w, drive);
    GetMetricsUser(w);
}

// Both zip names begin with the destination, so both are rewritten; the user's own folder does not
// depend on it and is not measured.
void txtDefaultPath_Change(MainWindow& w) {
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    writeExampleFileName(w, prefix);
    writeUserFileName(w, prefix);
    GetMetricsDestination(w);
}

void TxtSrc_Change(MainWindow& w) {
    writeDirectoryFiles(w);
    // Reads TxtSrc itself, not the field written just before.
    GetMetricsSpecific(w);
}

void txtSpecificBackupFileName_Change(MainWindow& w) {
    writeExampleFileName(w, QualifyPath(w.txtDefaultPath.text()));
}

} // namespace corvane
