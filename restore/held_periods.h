// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "restore/backup_name.h"

#include <string>
#include <vector>

namespace corvane {

// The months that hold one version of a file, as the user reads them: runs of
// months one after another joined ("2026-10 to 2026-12"), the runs and a
// year's archives apart by commas, the earliest first.
std::string heldPeriodsText(std::vector<BackupName> periods);

} // namespace corvane
