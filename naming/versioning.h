// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// Versioning puts the month into the zip file names. Its state lives in the
// controls: optYes or optNo selected, the month list shown or hidden and its text.

// An item of the month list picked: rewrites the names; one Tab.
void cmbFileNameMonth_Click(MainWindow& window);
// An item of the year list picked: rewrites the names; two Tabs.
void cmbFileNameYear_Click(MainWindow& window);
// Versioning off: empties the month text, hides the month list and its frame.
void optNo_Click(MainWindow& window);
// Versioning on: shows the month list, refills both lists with the current date
// and measures the destination and the user's folder again; two Tabs.
void optYes_Click(MainWindow& window);

} // namespace corvane
