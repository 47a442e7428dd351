// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/preflight.h"

#include "window/main_window.h"

namespace corvane {

// Lets a caller go on only when both boxes are filled, testing for emptiness alone and showing the
// same message whichever is blank.
bool SourceAndLabelGiven(MainWindow& w) {
    if (!w.TxtSrc.text().empty() && !w.txtSpecificBackupFileName.text().empty())
        return true;
    w.program.message({"Either the Source Path or Backup File Label is blank.", "",
                       "Please Enter Appropriate Data!"});
    return false;
}

} // namespace corvane
