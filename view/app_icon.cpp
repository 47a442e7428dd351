// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace view {

namespace {

// Paints the icon with vector shapes, once for each pixel size, so that small sizes are drawn
// afresh instead of shrunk from a large one.
QPixmap paintIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out on a 64 by 64 grid; at size 16 the factor is 0.25.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00, 0x80, 0x80));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
    painter.drawRoundedRect(QRectF(10, 16, 20, 10), 3, 3);
    painter.drawRoundedRect(QRectF(10, 20, 44, 32), 4, 4);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    // The teeth alternate between left edges 29 and 33, their tops running from 22 to 42, so the
    // last ends at 45, just above the pull at 46.
    for (int step = 0; step < 6; ++step)
        painter.drawRect(QRectF(step % 2 == 0 ? 29 : 33, 22 + step * 4, 4, 3));
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    painter.drawRoundedRect(QRectF(28, 46, 8, 6), 2, 2);
    return pixmap;
}

} // namespace

QIcon appIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(paintIcon(size));
    return icon;
}

} // namespace view
