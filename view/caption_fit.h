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

// One caption of a row of labels and the pixels it has.
struct RowCaption {
    QString caption;
    int room = 0;
};

// `font` with the stretch at which every caption of the row fits its room:
// labels side by side are condensed alike, so that none looks like another face.
QFont rowFont(const QFont& font, const std::vector<RowCaption>& row);

} // namespace view
