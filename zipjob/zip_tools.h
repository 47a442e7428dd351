// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/file_find.h"

#include <string>
#include <string_view>

namespace corvane {

class MainWindow;

// Where the zip tools are looked for. The presence tests always look on drive C;
// the run takes the system drive (RunToolPath).
inline constexpr std::string_view winZipPresencePath = "c:\\Program Files\\WinZip\\winzip32.exe";
inline constexpr std::string_view addOnPresencePath = "c:\\Program Files\\WinZip\\wzzip.exe";
std::string RunToolPath(std::string_view systemDrive);

// True when a file find on path yields a first match: a file, a folder, or any
// name matching wildcards in the path.
bool FileExists(const platform::FileFind& find, std::string_view path);

// Ticks chkWinZip and chkAddon for the tools found and tells the user of those
// missing. True when the command-line add-on was found.
bool CheckZipTools(MainWindow& window);

} // namespace corvane
