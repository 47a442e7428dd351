// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// The two "Browse" buttons for folders: the chosen folder goes into the text box
// as a Windows path, whose change handling does the rest.
void btnBrowseSpecific_Click(MainWindow& window);
// Measures the destination once more in every case, also on cancel.
void btnBrowseDefault_Click(MainWindow& window);

} // namespace corvane
