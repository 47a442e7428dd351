// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "view/win32/install_report.h"

namespace view::win32 {

// Makes the settings file ready for every user of the machine, as the elevated
// installer runs it: the settings folder if it is missing (with the rights it
// inherits), the file empty if it is missing, and on the file alone the right of
// the Users group to change it. Program Files refuses every standard user
// otherwise, so the Default button could never save. A file already there keeps
// its content and a folder already there its rights.
InstallReport installSettingsFile(const platform::System& system);

} // namespace view::win32
