// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

// Windows speaks UTF-16 through its wide calls; the program keeps UTF-8. Text
// that is not valid in one form comes out with U+FFFD in the other.
namespace platform::win32 {

std::wstring toWide(std::string_view text);
std::string toUtf8(std::wstring_view text);

// A host path for Windows' file calls: widened, and a long one made absolute
// and given the "\\?\" prefix that lifts the limit of 260 characters, so
// that a folder deep below Documents is read like any other.
std::wstring widePath(std::string_view path);

// "<what>: <the system's message for code>", the shape systemError gives on
// POSIX, for the error codes GetLastError returns.
// The system's own text for an error code, without its closing full stop.
std::string systemMessage(unsigned long code);

Error windowsError(const std::string& what, unsigned long code);
// The same for the calling thread's last error.
Error lastError(const std::string& what);

} // namespace platform::win32
