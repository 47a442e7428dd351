// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/console.h"
#include "commandline/restore_arguments.h"
#include "commandline/restore_exit_codes.h"
#include "platform/system.h"

namespace commandline {

// Runs a restore command as the restore window would do the same work: what
// it finds on standard output, a line each, what the window would tell in a
// message box on standard error.
RestoreExit runRestoreCommand(const RestoreRequest& request, platform::System& system,
                              Console& console);

} // namespace commandline
