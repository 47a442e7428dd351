// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Corvane's window program.
//
//   corvane                 opens the main window
//   corvane --picture FILE [--window NAME]
//                           starts, saves a picture of the main window (or of
//                           frmHelp, frmEULA or frmBrowseUsers, opened by their
//                           buttons) to FILE, answering any message box with its
//                           default, and ends
//   corvane --screenshot FILE [--window NAME]
//                           the same, but the picture is taken from the screen
//                           (the X server's real window) instead of drawn by Qt
#include "app/corvane.h"
#include "platform/system.h"
#include "view/app_icon.h"
#include "view/desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

// The main window's button that opens each of the other windows.
QString openingButton(const QString& window) {
    if (window == "frmHelp")
        return "btnHelp";
    if (window == "frmEULA")
        return "btnEULA";
    if (window == "frmBrowseUsers")
        return "btnBrowseForUsers";
    return {};
}

enum class Capture { Drawn, FromScreen };

QPixmap capture(QWidget& window, Capture how) {
    if (how == Capture::Drawn)
        return window.grab();
    return window.screen()->grabWindow(window.winId());
}

// Closes every modal box with its default answer and, once the window is up,
// saves its picture.
void takePicture(view::Desktop& desktop, const QString& file, const QString& windowName,
                 Capture how) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [&desktop, file, windowName, how, timer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->done(box->standardButton(box->defaultButton()));
            return;
        }
        view::FormView* main = desktop.bridge().windowOf("frmCorvane");
        if (main == nullptr || !main->isVisible())
            return;
        view::FormView* window = desktop.bridge().windowOf(windowName.toStdString());
        if (window == nullptr) {
            const QString button = openingButton(windowName);
            if (!button.isEmpty())
                desktop.application().dispatch(
                    {toolkit::Input::Kind::Click, "frmCorvane", button.toStdString()});
            return;
        }
        // The screen holds the window's pixels only once the server has shown it.
        if (how == Capture::FromScreen &&
            (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()))
            return;
        timer->stop();
        const bool saved = capture(*window, how).save(file, "PNG");
        std::printf(saved ? "picture of %s: %s\n" : "cannot write a picture of %s to %s\n",
                    windowName.toLocal8Bit().constData(), file.toLocal8Bit().constData());
        QCoreApplication::exit(saved ? 0 : 1);
    });
    timer->start(100);
}

} // namespace

int main(int argc, char** argv) {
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
    corvane::registerWindows(program);
    if (pictureAt > 0 && pictureAt + 1 < arguments.size())
        takePicture(desktop, arguments[pictureAt + 1], pictured, Capture::Drawn);
    else if (screenshotAt > 0 && screenshotAt + 1 < arguments.size())
        takePicture(desktop, arguments[screenshotAt + 1], pictured, Capture::FromScreen);
    QTimer::singleShot(0, [&program] { corvane::start(program); });
    return QApplication::exec();
}
