// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "naming/name_rules.h"

#include "metrics/path_names.h"
#include "naming/proper_case.h"
#include "window/main_window.h"

namespace corvane {

namespace {

// Composes the window's derived fields from its inputs: two zip file names and two search texts
// ending in "*.*". A writer reads its controls at the moment of the call, so inputs must be set
// before it runs. The zip names come from one builder, which keeps label and user names alike in
// form.
std::string zipName(std::string_view prefix, const std::string& name, const MainWindow& w,
                    bool withMonth) {
    // No separator is added after the prefix, which must already end in "\": "D:\Backup\", "Docs",
    // "2024" and "05" give "D:\Backup\Docs-202405.zip".
    std::string path(prefix);
    path += name + "-" + w.cmbFileNameYear.text();
    if (withMonth)
        path += w.cmbFileNameMonth.text();
    return path + ".zip";
}

} // namespace

void writeExampleFileName(MainWindow& w, std::string_view prefix) {
    const std::string& label = w.txtSpecificBackupFileName.text();
    w.txtExampleFileName.setText(label.empty() ? std::string() : zipName(prefix, label, w, true));
}

// Leaves the month control unread, so the result does not depend on whether its text has been
// emptied yet.
void writeExampleFileNameWithoutMonth(MainWindow& w, std::string_view prefix) {
    const std::string& label = w.txtSpecificBackupFileName.text();
    w.txtExampleFileName.setText(label.empty() ? std::string() : zipName(prefix, label, w, false));
}

void writeUserFileName(MainWindow& w, std::string_view prefix) {
    const std::string& user = w.txtUsers.text();
    w.txtSpecificUserFileName.setText(user.empty() ? std::string()
                                                   : zipName(prefix, user, w, true));
}

// Without a user the name starts at the dash, as in "D:\Backup\-202405.zip".
void writeUserFileNameEvenWithoutUser(MainWindow& w, std::string_view prefix) {
    w.txtSpecificUserFileName.setText(zipName(prefix, w.txtUsers.text(), w, true));
}

void writeUserFiles(MainWindow& w, std::string_view drive) {
    const std::string& user = w.txtUsers.text();
    if (user.empty()) {
        // The empty field also tells GetMetricsUser that there is no folder to measure.
        w.txtSpecificUserFiles.setText({});
        return;
    }
    const platform::Locale& locale = w.program.system.info().locale();
    // Drive "C" and user "mary" give "C:\Users\Mary\Documents\*.*". GetMetricsUser cuts exactly
    // three characters off the end, so the ending and that cut must change together.
    w.txtSpecificUserFiles.setText(std::string(drive) + ":\\Users\\" + ProperCase(user, locale) +
                                   "\\Documents\\*.*");
}

void writeDirectoryFiles(MainWindow& w) {
    const std::string& source = w.TxtSrc.text();
    // The empty case is split off because QualifyPath would make "\*.*" of it.
    w.txtSpecificDirectoryFiles.setText(source.empty() ? std::string()
                                                       : QualifyPath(source) + "*.*");
}

} // namespace corvane
