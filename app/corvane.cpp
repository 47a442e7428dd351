// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "app/corvane.h"

#include "app/reset.h"
#include "app/start_up.h"
#include "info/info_window.h"
#include "naming/change_handlers.h"
#include "naming/versioning.h"
#include "pickers/browse_users_window.h"
#include "pickers/folder_picker.h"
#include "pickers/profile_browser.h"
#include "restore/conflict_handlers.h"
#include "restore/restore_handlers.h"
#include "settings/default_destination.h"
#include "window/main_window.h"
#include "zipjob/progress_window.h"
#include "zipjob/zip_job.h"

namespace corvane {

namespace {

// Ties the windows to their event handlers and gives the toolkit a way to build them on demand.
// registerWindows hands over a factory under a form name for each of the two windows wired here
// and calls the registration functions of the others. start then dispatches a Start input that
// carries a form name, so registration has to come first. Handlers that capture a window by
// reference stay valid after the factory returns, because moving a unique_ptr leaves the object it
// owns at the same address.
std::unique_ptr<toolkit::Form> makeMainWindow(toolkit::Application& ui, Program& program) {
    auto window = std::make_unique<MainWindow>(ui, program);
    MainWindow& w = *window;
    w.onLoad = [&w] { Form_Load(w); };
    // Reset2 and Form_Load2 are hooks on the window itself, not on a control. Inside the lambdas
    // the same names mean the free functions, which take the window as their argument.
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
    w.btnBrowseSpecific.onClick = [&w] { btnBrowseSpecific_Click(w); };
    w.btnBrowseDefault.onClick = [&w] { btnBrowseDefault_Click(w); };
    w.btnBrowseForUsers.onClick = [&w] { btnBrowseForUsers_Click(w); };
    // These three handlers need the program and not the window, so the program has to outlive the
    // window that holds them.
    w.btnHelp.onClick = [&program] { btnHelp_Click(program); };
    w.btnEULA.onClick = [&program] { btnEULA_Click(program); };
    w.btnWinZip.onClick = [&program] { btnWinZip_Click(program); };
    return window;
}

std::unique_ptr<toolkit::Form> makeBrowseUsersWindow(toolkit::Application& ui, Program& program) {
    auto window = std::make_unique<BrowseUsersWindow>(ui, program);
    BrowseUsersWindow& b = *window;
    b.onLoad = [&b] { BrowseUsers_Form_Load(b); };
    b.cmdUsers.onClick = [&b] { cmdUsers_Click(b); };
    b.lstUsers.onDblClick = [&b] { lstUsers_DblClick(b); };
    return window;
}

} // namespace

void registerWindows(Program& program) {
    // The factory keeps a reference to program and runs only when the toolkit calls it, so program
    // must live as long as this registration can be used.
    program.ui.registerForm(std::string(FormName::main), [&program](toolkit::Application& ui) {
        return makeMainWindow(ui, program);
    });
    program.ui.registerForm(
        std::string(FormName::browseUsers),
        [&program](toolkit::Application& ui) { return makeBrowseUsersWindow(ui, program); });
    registerInfoWindows(program);
    registerProgressWindow(program);
    registerRestoreWindow(program);
    registerConflictWindow(program);
}

void start(Program& program, std::string_view form) {
    // The name is copied into a std::string, so the caller's view need not outlast the call. It
    // has to match a name given to registerForm.
    program.ui.dispatch({toolkit::Input::Kind::Start, std::string(form), {}, {}, -1});
}

} // namespace corvane
