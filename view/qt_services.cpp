// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/qt_services.h"

#include "view/form_view.h"
#include "view/view_bridge.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace view {

// Answers the model's requests through Qt widgets and events. The message box and the folder
// dialog run nested event loops, holding their caller until the user has answered. The message box
// and the pointer handler share the application's stack of override cursors, so each must pop
// exactly what it pushed.
toolkit::MessageBoxAnswer QtServices::showMessageBox(const toolkit::MessageBoxRequest& request) {
    QWidget* owner = activeWindow();
    QMessageBox box(owner);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text).replace("\r\n", "\n"));
    // Left to guess the format, Qt could take text holding tags for markup.
    box.setTextFormat(Qt::PlainText);
    const bool yesNo = request.buttons == toolkit::MessageBoxButtons::YesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.defaultAnswer == toolkit::MessageBoxAnswer::No
                                 ? QMessageBox::No
                                 : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    // The wait cursor must not hide the box's buttons.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Pushed over the wait cursor rather than replacing it, so the single restore after exec()
    // brings the hourglass back.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    if (!yesNo)
        return toolkit::MessageBoxAnswer::Ok;
    // Only Yes counts as consent; closing the box with Escape comes back as No.
    return answer == QMessageBox::Yes ? toolkit::MessageBoxAnswer::Yes
                                      : toolkit::MessageBoxAnswer::No;
}

// m_waiting keeps the stack balanced when calls repeat: Hourglass, Hourglass, then another pointer
// gives one push and one pop.
void QtServices::mousePointerChanged(toolkit::MousePointer pointer) {
    const bool wait = pointer == toolkit::MousePointer::Hourglass;
    if (wait && !m_waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait && m_waiting)
        QApplication::restoreOverrideCursor();
    m_waiting = wait;
}

std::optional<std::string> QtServices::browseForFolder(const toolkit::Form& owner) {
    QWidget* parent = windowOf(owner);
    // Folders only, nothing preselected; the drives by their letters, and beside
    // the tree the drives and the user's Documents, as the platform lists them.
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    // The sidebar set below appears only in Qt's own dialog, not in a native one.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (m_system != nullptr) {
        const platform::Prefix::DialogPlaces places = m_system->folderDialogPlaces();
        dialog.setDirectory(QString::fromStdString(places.start));
        QList<QUrl> sidebar;
        for (const std::string& place : places.places)
            sidebar << QUrl::fromLocalFile(QString::fromStdString(place));
        dialog.setSidebarUrls(sidebar);
    } else {
        dialog.setDirectory(QStringLiteral("/"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

// Lets pending paints through during long work on this thread. Clicks and keys stay queued until a
// later event loop, but timers and other events can still run code inside this call.
void QtServices::keepPainted() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtServices::takeBackFocus(const toolkit::Form& form) {
    if (FormView* window = windowOf(form))
        window->activate();
}

} // namespace view
