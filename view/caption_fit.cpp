// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/caption_fit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace view {

namespace {

// Narrows a font step by step until a caption fits its widget, or until every widget of a row fits
// its room. Each step sets the font on the widget first and measures afterwards, because the
// measurements are read back from the widget. Text must therefore be set before fitting. Only
// widths are compared.
int widestLine(const QFontMetrics& metrics, const QString& caption) {
    int widest = 0;
    for (const QString& line : caption.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int buttonRoom(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // The margin is taken off once for each side of the button.
    return contents.width() - 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin);
}

} // namespace

bool captionFits(const QWidget& widget, const QString& caption) {
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return widestLine(button->fontMetrics(), caption) <= buttonRoom(*button);
    if (const auto* frame = qobject_cast<const QGroupBox*>(&widget)) {
        // The title sits in the frame's line, a character in from each end.
        const QFontMetrics metrics = frame->fontMetrics();
        return metrics.horizontalAdvance(caption) <=
               frame->width() - 2 * metrics.averageCharWidth();
    }
    // Labels, check boxes and option buttons know what they need for the text
    // and what they draw beside it.
    return widget.sizeHint().width() <= widget.width();
}

void fitRow(const std::vector<RowCaption>& row, const QFont& font) {
    QFont fitted = font;
    // The stretch goes 100, 98 and so on to 50; if nothing fits, the row keeps 50.
    for (int stretch = 100; stretch >= 50; stretch -= 2) {
        fitted.setStretch(stretch);
        for (const RowCaption& each : row)
            each.widget->setFont(fitted);
        // One label that is too wide sends the whole row to the next step. An empty row passes at
        // once.
        if (std::all_of(row.begin(), row.end(), [](const RowCaption& each) {
                return each.widget->sizeHint().width() <= each.room;
            }))
            return;
    }
}

void fitCaption(QWidget& widget, const QFont& font, const QString& caption) {
    QFont fitted = font;
    for (int stretch = 100; stretch >= 50; stretch -= 2) {
        fitted.setStretch(stretch);
        // captionFits reads the widget's own metrics and size hint, so the candidate font has to
        // be in place before it is asked.
        widget.setFont(fitted);
        if (captionFits(widget, caption))
            return;
    }
}

} // namespace view
