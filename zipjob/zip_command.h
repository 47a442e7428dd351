// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The zip tool's command line:
//   "<drive>:\Program Files\WinZip\wzzip.exe" -u -p -r "<zip file>" "<source>"
// Trailing backslashes of a quoted argument are doubled, so that the closing quote
// stays a quote: the tool receives D:\Data\ rather than D:\Data".
std::string ZipCommandLine(std::string_view systemDrive, std::string_view zipFile,
                           std::string_view source);

} // namespace corvane
