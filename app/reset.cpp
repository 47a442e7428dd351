// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "app/reset.h"

#include "app/start_up.h"
#include "metrics/metrics_panels.h"
#include "metrics/path_names.h"
#include "naming/name_rules.h"
#include "window/main_window.h"
#include "window/system_drive.h"

namespace corvane {

namespace {

// Carries out the reset and quit buttons and the refresh after a user was picked. Both buttons
// unload the secondary windows before the main one; reset then shows the main form again, while
// quit ends the application. The refresh works on the open window instead: it writes the derived
// names, refills the date lists and measures again.
void closeSecondaryWindows(toolkit::Application& ui) {
    for (const std::string_view name : {FormName::browseUsers, FormName::eula, FormName::help})
        ui.unload(name);
}

} // namespace

void btnReset_Click(MainWindow& w) {
    toolkit::Application& ui = w.program.ui;
    closeSecondaryWindows(ui);
    // The window is discarded here; the event keeps it alive until it ends, but
    // nothing below may touch it.
    ui.unload(FormName::main);
    ui.show(FormName::main);
}

void Reset2(MainWindow& w) {
    // A copy is needed, because Form_Load2 empties the shared variable.
    const std::string picked = w.program.variables.SelectedUserName;
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());

    w.frmMonth.setVisible(true);
    w.cmbFileNameMonth.setText(std::to_string(w.program.system.info().today().month));
    w.cmbFileNameMonth.setVisible(true);
    w.optYes.select();
    if (!picked.empty())
        w.txtUsers.setText(picked);

    writeExampleFileName(w, prefix);
    writeUserFileName(w, prefix);
    writeUserFiles(w, drive);
    // The fill functions append, so without clearing first the months would be listed twice, 24
    // entries in place of 12.
    w.cmbFileNameMonth.clear();
    w.cmbFileNameYear.clear();
    Form_Load2(w);
    w.program.ui.sendTabs(2);
    writeUserFileNameEvenWithoutUser(w, prefix);
    w.program.variables.SelectedUserName.clear();
}

void Form_Load2(MainWindow& w) {
    FillMonthList(w);
    FillYearList(w);
    GetMetricsDestination(w);
    GetMetricsUser(w);
    w.program.variables.SelectedUserName.clear();
}

void btnQuit_Click(MainWindow& w) {
    // Taken out of the window first, since the window must not be used once it is unloaded.
    toolkit::Application& ui = w.program.ui;
    closeSecondaryWindows(ui);
    ui.unload(FormName::main);
    ui.end();
}

} // namespace corvane
