// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// Run on every change of their box's text, typed or set by code. Each rewrites the
// derived fields its input feeds and measures the folder its box names; none moves
// the focus or shows a message.
void txtUsers_Change(MainWindow& window);
void txtDefaultPath_Change(MainWindow& window);
void TxtSrc_Change(MainWindow& window);
void txtSpecificBackupFileName_Change(MainWindow& window);

} // namespace corvane
