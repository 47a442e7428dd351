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

// A double quote would end its argument early and let the rest of the text reach
// the tool as options; no Windows path can hold one.
bool holdsQuote(std::string_view text);

// A control character (NUL and codes 1 to 31) would cut the tool's argument short
// or change it unseen; no Windows path holds one either.
bool holdsControlCharacter(std::string_view text);
// The text with each control character written as [0xNN], so that a message box
// can show where it is.
std::string showControlCharacters(std::string_view text);

} // namespace corvane
