// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace view {

// Shows what the model's control holds (its text, caption, items, selection,
// tick or bar) in the widget that draws it; sends nothing back. The caption it
// shows, for the kinds whose caption must fit.
std::optional<QString> showContent(const toolkit::Control& control, QWidget& widget);

} // namespace view
