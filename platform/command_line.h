// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a Windows command line into arguments by the rules of the Microsoft C
// runtime: blanks separate outside quotes; 2n backslashes before a quote are n
// backslashes and the quote opens or closes; 2n+1 are n and a literal quote;
// backslashes elsewhere are literal; "" inside quotes is a literal quote. The first
// argument, the program, ends at the first blank outside quotes and takes its
// backslashes as they stand.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

enum class Quoting { WhereNeeded, Always };

// Quotes one argument so that splitCommandLine gives it back unchanged; with
// Quoting::Always even an argument with no blank in it is put in quotes.
std::string quoteArgument(std::string_view argument, Quoting quoting = Quoting::WhereNeeded);

} // namespace platform
