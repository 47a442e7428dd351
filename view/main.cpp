// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Corvane's window program.
//
//   corvane                 opens the main window
//   corvane --picture FILE [--window NAME]
//                           starts, saves a picture of the main window (or of
//                           frmHelp, frmEULA or frmBrowseUsers, opened by their
//                           buttons, or frmProgress over the main window during
//                           the backup of the user's Documents) to FILE,
//                           answering any message box with its default, and ends
//   corvane --screenshot FILE [--window NAME]
//                           the same, but the picture is taken from the screen
//                           (the X server's real window) instead of drawn by Qt
//   corvane --restore       opens the restore window alone (frmRestore; --window
//                           frmRestore pictures it so)
//   corvane --backup-user, --backup-folder, --schedule, --status, --restore-list,
//   --restore-find, --restore <archive> ..., --help, --version
//                           the backup jobs with no window (corvane --help)
#include "app/corvane.h"
#include "commandline/command_line_main.h"
#include "commandline/run_history.h"
#include "platform/system.h"
#include "view/app_icon.h"
#include "view/desktop.h"
#include "view/picture.h"
#include "view/picture_windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <array>
#include <optional>

namespace {

constexpr std::array<commandline::WindowSwitch, 4> windowSwitches = {
    {{"--picture", true}, {"--screenshot", true}, {"--window", true}, {"--restore", false}}};

} // namespace

int main(int argc, char** argv) {
    // Before Qt is made: a job from a scheduler has no display to open, and a
    // switch no one reads is answered here rather than by Qt.
    if (const std::optional<int> code =
            commandline::runCommandLine({argv + 1, argv + argc}, windowSwitches))
        return *code;
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setWindowIcon(view::appIcon());
    const QStringList arguments = QApplication::arguments();
    const qsizetype pictureAt = arguments.indexOf("--picture");
    const qsizetype screenshotAt = arguments.indexOf("--screenshot");
    const qsizetype windowAt = arguments.indexOf("--window");
    const QString pictured =
        windowAt > 0 && windowAt + 1 < arguments.size() ? arguments[windowAt + 1] : "frmCorvane";

    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefaultWithTools();
    if (!prefix) {
        QMessageBox::critical(
            nullptr, "Corvane Desktop",
            QString::fromStdString("Corvane cannot make its prefix:\n" + prefix.error().text));
        return 1;
    }
    platform::System system(std::move(prefix).value());
    view::Desktop desktop;
    desktop.services().showFoldersOf(system);
    corvane::Program program(system, desktop.application());
    commandline::keepRecordsOfWindowRuns(program);
    corvane::registerWindows(program);
    if (pictureAt > 0 && pictureAt + 1 < arguments.size())
        view::takePicture(desktop, arguments[pictureAt + 1], pictured, view::Capture::Drawn);
    else if (screenshotAt > 0 && screenshotAt + 1 < arguments.size())
        view::takePicture(desktop, arguments[screenshotAt + 1], pictured,
                          view::Capture::FromScreen);
    const std::string first = arguments.contains("--restore")
                                  ? std::string(corvane::FormName::restore)
                                  : std::string(view::startingWindow(pictured.toStdString()));
    QTimer::singleShot(0, [&program, first] { corvane::start(program, first); });
    return QApplication::exec();
}
