// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// True when both TxtSrc and txtSpecificBackupFileName hold text; otherwise the
// user is told and the result is false.
bool SourceAndLabelGiven(MainWindow& window);

} // namespace corvane
