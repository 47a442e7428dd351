// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <QIcon>

namespace view {

// The program's icon, painted here so that it needs no image plugin: a folder
// with a zipper on the teal of the main window. corvane.svg is the same picture
// for the desktop.
QIcon appIcon();

} // namespace view
