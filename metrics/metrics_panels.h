// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// The three metrics panels of the main window. Each measures its folder with the
// content walk and the folder walk under the wait cursor and writes the file count,
// the folder count and the size into its boxes. A folder that cannot be found shows
// 0 everywhere; with no folder to measure the boxes stay empty.
void GetMetricsDestination(MainWindow& window); // txtDefaultPath
void GetMetricsUser(MainWindow& window);        // txtSpecificUserFiles less "*.*"
void GetMetricsSpecific(MainWindow& window);    // TxtSrc

} // namespace corvane
