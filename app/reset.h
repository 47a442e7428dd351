// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// "Reset": closes the other windows and loads the main window afresh.
void btnReset_Click(MainWindow& window);

// After a pick in the profile browser: applies SelectedUserName, turns versioning
// back on and refreshes the lists, names and metrics. The source, the label and
// the destination stay as they are.
void Reset2(MainWindow& window);

// Refills the month and year lists with today's date and measures the destination
// and the user's folder again. The callers empty both lists first.
void Form_Load2(MainWindow& window);

// "Quit": closes every window and ends the program.
void btnQuit_Click(MainWindow& window);

} // namespace corvane
