// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "view/win32/install_report.h"

#include <string>

namespace view::win32 {

// Copies `tool` to where the tool check looks for the command-line add-on and
// for WinZip (Program Files\WinZip\wzzip.exe and winzip32.exe on drive C, as
// the prefix resolves them). Only the user asks for this: a program found there
// that is not already this tool is left as it is.
InstallReport installZipTool(const platform::Prefix& prefix, const std::string& tool);

// Undoes installZipTool for the uninstaller: deletes each of the two places
// that still holds exactly `tool`, then the WinZip folder if that leaves it
// empty. A copy that differs is no longer ours (WinZip installed over it, or a
// newer tool) and is left as it is.
InstallReport removeZipTool(const platform::Prefix& prefix, const std::string& tool);

} // namespace view::win32
