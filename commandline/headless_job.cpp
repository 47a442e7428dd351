// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/headless_job.h"

#include "app/corvane.h"
#include "commandline/console_services.h"
#include "platform/file_system.h"
#include "window/main_window.h"
#include "window/program.h"
#include "window/system_drive.h"

namespace commandline {

namespace {

void type(toolkit::Application& ui, std::string_view control, const std::string& text) {
    ui.dispatch({toolkit::Input::Kind::TypeText, std::string(corvane::FormName::main),
                 std::string(control), text});
}

void click(toolkit::Application& ui, std::string_view control) {
    ui.dispatch(
        {toolkit::Input::Kind::Click, std::string(corvane::FormName::main), std::string(control)});
}

void typeAndClick(const Request& request, toolkit::Application& ui) {
    if (request.job == Job::User) {
        type(ui, "txtUsers", request.target);
        click(ui, "btnBackupUser");
        return;
    }
    type(ui, "TxtSrc", request.target);
    type(ui, "txtSpecificBackupFileName", request.label.value_or(""));
    click(ui, "btnSpecificBackup");
}

// The user backup's source is that user's profile, whose folder is missing
// when there is no such user: the tool would only say the folder is. With no
// system drive the job's own checks say what is wrong.
std::string missingProfile(const std::string& login, const platform::System& system) {
    const std::string drive = corvane::GetSystemDriveLetter(system);
    if (drive.empty() ||
        platform::FileSystem(system.prefix()).FolderExists(drive + ":\\Users\\" + login))
        return {};
    return "There is no user " + login + " on this computer: " + drive +
           ":\\Users holds no profile of that name.";
}

} // namespace

ExitCode exitCodeOf(corvane::JobEnd end, bool questionDeclined) {
    using corvane::JobEnd;
    switch (end) {
    case JobEnd::Done:
        return ExitCode::Done;
    case JobEnd::DoneWithWarnings:
        return ExitCode::DoneWithWarnings;
    case JobEnd::ToolsMissing:
        return ExitCode::ToolsMissing;
    case JobEnd::SourceOrLabelBlank:
        return ExitCode::SourceOrLabelBlank;
    case JobEnd::UnsafeText:
        return ExitCode::UnsafeText;
    case JobEnd::DriveMissing:
        return ExitCode::DriveMissing;
    case JobEnd::DestinationNotReady:
        return questionDeclined ? ExitCode::FolderQuestionUnanswered : ExitCode::FolderNotCreated;
    case JobEnd::ToolNotStarted:
        return ExitCode::ToolNotStarted;
    case JobEnd::ToolFailed:
        return ExitCode::ToolFailed;
    case JobEnd::NotRun:
        break;
    }
    // The click reached no job: nothing was started.
    return ExitCode::ToolNotStarted;
}

JobRun runOf(const corvane::ProgramVariables& done, bool questionDeclined) {
    JobRun run;
    run.code = exitCodeOf(done.LastJobEnd, questionDeclined);
    run.archive = done.LastZipFile;
    run.filesStored = done.LastFilesStored;
    run.bytesStored = done.LastBytesStored;
    run.leftOut = done.LastLeftOut;
    return run;
}

JobRun runHeadlessJob(const Request& request, platform::System& system, Console& console) {
    if (request.job == Job::User) {
        if (const std::string why = missingProfile(request.target, system); !why.empty()) {
            console.write(Console::Stream::Error, why);
            JobRun refused;
            refused.code = ExitCode::NoSuchUser;
            refused.said = why;
            return refused;
        }
    }
    ConsoleServices services(console, request.createFolders);
    toolkit::Application ui(services);
    corvane::Program program(system, ui);
    corvane::registerWindows(program);
    corvane::start(program);
    const corvane::MainWindow* window = program.mainWindow();
    // The window shows only when the start's tool check found the tool; without
    // it there is no button to click.
    if (window == nullptr || !window->visible()) {
        ui.end();
        JobRun missing;
        missing.code = ExitCode::ToolsMissing;
        missing.said = services.said();
        return missing;
    }
    typeAndClick(request, ui);
    JobRun run = runOf(program.variables, services.questionDeclined());
    run.said = services.said();
    ui.end();
    return run;
}

} // namespace commandline
