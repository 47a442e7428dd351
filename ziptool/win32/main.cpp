// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/command_line.h"
#include "ziptool/run.h"
#include "ziptool/win32/wide.h"
#include "ziptool/win32/windows_api.h"

#include <iostream>

int main() {
    // argv holds the arguments in the ANSI code page, which cannot spell every
    // name; the command line itself is UTF-16, split by the C runtime's rules.
    std::vector<std::string> arguments =
        platform::splitCommandLine(ziptool::narrow(::GetCommandLineW()));
    if (!arguments.empty())
        arguments.erase(arguments.begin()); // the program
    return static_cast<int>(ziptool::run(arguments, std::cout, std::cerr));
}
