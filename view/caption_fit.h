// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

namespace view {

// Whether a label, button, check box, option button or frame shows all of its
// caption: each line of it within what the style leaves for text.
bool captionFits(const QWidget& widget, const QString& caption);

// Gives the widget `font`, narrowed (its stretch lowered) as far as its caption
// needs to fit: the faces installed here may be wider than the one the window
// was laid out for, and a narrower caption moves nothing.
void fitCaption(QWidget& widget, const QFont& font, const QString& caption);

// A label of a row, the caption it shows and the pixels the caption may take.
struct RowCaption {
    QWidget* widget = nullptr;
    QString caption;
    int room = 0;
};

// Gives every widget of the row `font`, narrowed as far as the widest caption
// needs: labels side by side are condensed alike, so that none looks like
// another face.
void fitRow(const std::vector<RowCaption>& row, const QFont& font);

} // namespace view
