// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <string>

namespace corvane {

class MainWindow;

// The main window's load handler: centres the window, reads the default
// destination, fills the month and year lists with today's date, fills in the
// logged-on user, measures the destination and the user's Documents, writes the
// derived fields, checks for the zip tools and shows the window.
void Form_Load(MainWindow& window);

// The login name of the process's user, empty when the system cannot say.
std::string GetNetworkUserName(const platform::System& system);

// Fills the month list with "01" to "12" and selects the current month, which
// runs the month list's click handler.
void FillMonthList(MainWindow& window);
// Fills the year list with the current year -2 to +2 and selects the current
// year, which runs the year list's click handler.
void FillYearList(MainWindow& window);

} // namespace corvane
