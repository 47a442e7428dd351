// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "app/corvane.h"

#include "app/main_window.h"
#include "app/reset.h"
#include "app/start_up.h"
#include "naming/change_handlers.h"
#include "naming/versioning.h"
#include "settings/default_destination.h"
#include "zipjob/zip_job.h"

namespace corvane {

namespace {

std::unique_ptr<toolkit::Form> makeMainWindow(toolkit::Application& ui, Program& program) {
    auto window = std::make_unique<MainWindow>(ui, program);
    MainWindow& w = *window;
    w.onLoad = [&w] { Form_Load(w); };
    w.Reset2 = [&w] { Reset2(w); };
    w.Form_Load2 = [&w] { Form_Load2(w); };

    w.TxtSrc.onChange = [&w] { TxtSrc_Change(w); };
    w.txtSpecificBackupFileName.onChange = [&w] { txtSpecificBackupFileName_Change(w); };
    w.txtUsers.onChange = [&w] { txtUsers_Change(w); };
    w.txtDefaultPath.onChange = [&w] { txtDefaultPath_Change(w); };
    w.optYes.onClick = [&w] { optYes_Click(w); };
    w.optNo.onClick = [&w] { optNo_Click(w); };
    w.cmbFileNameYear.onClick = [&w] { cmbFileNameYear_Click(w); };
    w.cmbFileNameMonth.onClick = [&w] { cmbFileNameMonth_Click(w); };
    w.btnSpecificBackup.onClick = [&w] { btnSpecificBackup_Click(w); };
    w.btnBackupUser.onClick = [&w] { btnBackupUser_Click(w); };
    w.btnDefaultDestination.onClick = [&w] { btnDefaultDestination_Click(w); };
    w.btnReset.onClick = [&w] { btnReset_Click(w); };
    w.btnQuit.onClick = [&w] { btnQuit_Click(w); };
    return window;
}

} // namespace

void registerWindows(Program& program) {
    program.ui.registerForm(std::string(FormName::main), [&program](toolkit::Application& ui) {
        return makeMainWindow(ui, program);
    });
}

void start(Program& program) {
    program.ui.dispatch({toolkit::Input::Kind::Start, std::string(FormName::main), {}, {}, -1});
}

} // namespace corvane
