// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"

#include <QObject>
#include <QWidget>

namespace view {

// The Qt widget that draws a control of the model, made inside parent with the
// control's look; the widgets that take keys hand them to keyFilter first.
QWidget* makeWidget(const toolkit::Control& control, QWidget* parent, QObject* keyFilter);

} // namespace view
