// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/picture.h"

#include "view/picture_windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace view {

namespace {

QPixmap capture(QWidget& window, Capture how) {
    if (how == Capture::Drawn)
        return window.grab();
    return window.screen()->grabWindow(window.winId());
}

// The progress window drawn over the middle of the main window, as the user
// sees the two during a backup.
QPixmap captureDuringBackup(QWidget& main, QWidget& progress, Capture how) {
    if (how == Capture::FromScreen)
        return main.screen()->grabWindow(0);
    QPixmap picture = main.grab();
    const QPixmap over = progress.grab();
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2,
                       over);
    return picture;
}

bool shownOnScreen(QWidget& window) {
    return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

} // namespace

void takePicture(Desktop& desktop, const QString& file, const QString& windowName, Capture how) {
    auto* timer = new QTimer(qApp);
    // The backup runs inside the click, and this timer with it: one click only.
    QObject::connect(
        timer, &QTimer::timeout,
        [&desktop, file, windowName, how, timer, opened = false]() mutable {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->done(box->standardButton(box->defaultButton()));
                return;
            }
            const std::string started(startingWindow(windowName.toStdString()));
            FormView* main = desktop.bridge().windowOf(started);
            if (main == nullptr || !main->isVisible())
                return;
            FormView* window = desktop.bridge().windowOf(windowName.toStdString());
            if (window == nullptr) {
                if (opened && windowName.toStdString() == progressWindow) {
                    std::printf("the backup ended before a picture of it could be taken\n");
                    QCoreApplication::exit(1);
                    return;
                }
                const std::string_view opener = openingButton(windowName.toStdString());
                const QString button =
                    QString::fromUtf8(opener.data(), static_cast<qsizetype>(opener.size()));
                if (!button.isEmpty() && !opened) {
                    opened = true;
                    // Clicked outside this timer's own call: Qt does not call a timer
                    // again while it runs, and it must answer the boxes and take the
                    // picture while the click runs.
                    QTimer::singleShot(0, qApp, [&desktop, button] {
                        desktop.application().dispatch(
                            {toolkit::Input::Kind::Click, "frmCorvane", button.toStdString()});
                    });
                }
                return;
            }
            const bool backup = windowName.toStdString() == progressWindow;
            // The screen holds the window's pixels only once the server has shown it.
            if ((how == Capture::FromScreen && !shownOnScreen(*window)) ||
                (backup && !backupUnderWay(desktop.application())))
                return;
            timer->stop();
            const QPixmap picture =
                backup ? captureDuringBackup(*main, *window, how) : capture(*window, how);
            const bool saved = picture.save(file, "PNG");
            std::printf(saved ? "picture of %s: %s\n" : "cannot write a picture of %s to %s\n",
                        windowName.toLocal8Bit().constData(), file.toLocal8Bit().constData());
            QCoreApplication::exit(saved ? 0 : 1);
        });
    timer->start(100);
}

} // namespace view
