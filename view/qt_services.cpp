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

namespace view {

toolkit::MessageBoxAnswer QtServices::showMessageBox(const toolkit::MessageBoxRequest& request) {
    QWidget* owner = m_bridge != nullptr ? m_bridge->activeWindow() : nullptr;
    QMessageBox box(owner);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text).replace("\r\n", "\n"));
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
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    if (!yesNo)
        return toolkit::MessageBoxAnswer::Ok;
    return answer == QMessageBox::Yes ? toolkit::MessageBoxAnswer::Yes
                                      : toolkit::MessageBoxAnswer::No;
}

void QtServices::mousePointerChanged(toolkit::MousePointer pointer) {
    const bool wait = pointer == toolkit::MousePointer::Hourglass;
    if (wait && !m_waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait && m_waiting)
        QApplication::restoreOverrideCursor();
    m_waiting = wait;
}

std::optional<std::string> QtServices::browseForFolder(const toolkit::Form& owner) {
    QWidget* parent = m_bridge != nullptr ? m_bridge->windowOf(owner.name()) : nullptr;
    // From the top of the tree, nothing preselected, folders of the file system only.
    const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), QStringLiteral("/"),
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

void QtServices::keepPainted() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace view
