// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "view/desktop.h"

#include <QString>

namespace view {

// Drawn by Qt itself (any platform, offscreen too), or taken from the screen as
// the display server shows it.
enum class Capture { Drawn, FromScreen };

// Once the main window is up, opens the named window the way a user would (its
// button on the main window), saves its picture to `file` and ends the program;
// message boxes meanwhile get their default answer. frmProgress is pictured over
// the main window while the backup of the user's Documents runs.
void takePicture(Desktop& desktop, const QString& file, const QString& windowName, Capture how);

} // namespace view
