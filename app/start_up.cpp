// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "app/start_up.h"

#include "metrics/metrics_panels.h"
#include "metrics/path_names.h"
#include "naming/name_rules.h"
#include "settings/default_destination.h"
#include "window/main_window.h"
#include "window/system_drive.h"
#include "window/trim_null.h"
#include "zipjob/zip_tools.h"

#include <cstdio>

namespace corvane {

// Prepares the main window when it loads, from the stored default destination, today's date and
// the login name. The load handler runs in a fixed order: the destination text is read before it
// is measured or used as a prefix for names, and the window is shown last, only if the zip tools
// check succeeds.
std::string GetNetworkUserName(const platform::System& system) {
    std::string buffer(100, ' ');
    uint32_t length = 100;
    if (system.info().WNetGetUserA(nullptr, buffer.data(), &length) != platform::SystemError::None)
        return {};
    return TrimNull(buffer);
}

void FillMonthList(MainWindow& w) {
    for (int month = 1; month <= 12; ++month) {
        // Two digits and the terminating null, so July is stored as "07".
        char item[3];
        std::snprintf(item, sizeof item, "%02d", month);
        w.cmbFileNameMonth.addItem(item);
    }
    // List indexes start at 0: July, month 7, selects index 6, "07".
    w.cmbFileNameMonth.setListIndex(w.program.system.info().today().month - 1);
}

void FillYearList(MainWindow& w) {
    const int year = w.program.system.info().today().year;
    for (int offset = -2; offset <= 2; ++offset)
        w.cmbFileNameYear.addItem(std::to_string(year + offset));
    // The current year is the third of five items: in 2026 the list runs from 2024 to 2028 and
    // index 2 is 2026.
    w.cmbFileNameYear.setListIndex(2);
}

void Form_Load(MainWindow& w) {
    toolkit::Application& ui = w.program.ui;
    w.move((ui.screenWidth() - w.outerWidth()) / 2.0, (ui.screenHeight() - w.outerHeight()) / 2.0);
    const std::string drive = GetSystemDriveLetter(w.program.system);

    MakeSureTextFileExists(w);
    ReadTextFile(w);
    FillMonthList(w);
    FillYearList(w);
    // The login name is looked up only when no picked name is pending.
    if (w.program.variables.SelectedUserName.empty())
        w.txtUsers.setText(GetNetworkUserName(w.program.system));

    GetMetricsDestination(w);
    GetMetricsUser(w);

    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    writeExampleFileName(w, prefix);
    writeUserFileName(w, prefix);
    writeUserFiles(w, drive);
    w.program.variables.SelectedUserName.clear();

    if (!CheckZipTools(w))
        return;
    ui.show(FormName::main);
}

} // namespace corvane
