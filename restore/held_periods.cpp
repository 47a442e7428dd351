// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/held_periods.h"

#include <algorithm>

namespace corvane {

namespace {

// Turns a list of periods into one line of text. The list is sorted first, which both later steps
// rely on: std::unique drops only neighbours that are equal, and runs are found by comparing each
// period with the next.
int monthNumber(const BackupName& name) {
    // Counts months without a gap at the new year: 2026-12 is 24323 and 2027-01 is 24324.
    return name.year * 12 + name.month - 1;
}

bool follows(const BackupName& later, const BackupName& earlier) {
    // A year's archive has month 0 and so never joins a run.
    return later.month != 0 && earlier.month != 0 && monthNumber(later) == monthNumber(earlier) + 1;
}

std::string runText(const BackupName& first, const BackupName& last) {
    if (first.order() == last.order())
        return first.period();
    return first.period() + " to " + last.period();
}

} // namespace

std::string heldPeriodsText(std::vector<BackupName> periods) {
    std::sort(periods.begin(), periods.end(),
              [](const BackupName& a, const BackupName& b) { return a.order() < b.order(); });
    // One label's archives never hold a month twice, but two labels' may.
    periods.erase(std::unique(periods.begin(), periods.end(),
                              [](const BackupName& a, const BackupName& b) {
                                  return a.order() == b.order();
                              }),
                  periods.end());
    std::string text;
    size_t start = 0;
    for (size_t i = 0; i < periods.size(); ++i) {
        // The test for the last period comes first, so that periods[i + 1] is never read past the
        // end.
        const bool runEnds = i + 1 == periods.size() || !follows(periods[i + 1], periods[i]);
        if (!runEnds)
            continue;
        text += (text.empty() ? "" : ", ") + runText(periods[start], periods[i]);
        start = i + 1;
    }
    return text;
}

} // namespace corvane
