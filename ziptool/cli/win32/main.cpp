// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/command_line.h"
#include "ziptool/cli/run.h"
#include "ziptool/disk/win32/wide.h"
#include "ziptool/disk/win32/windows_api.h"

#include <cstdlib>
#include <iostream>

int main() {
    // Each entry's DOS time is local time, which the C runtime takes from a TZ
    // variable when there is one (Unix tools and Wine pass theirs on, in a form
    // it misreads); without it, from Windows' own time zone setting.
    ::_putenv_s("TZ", "");
    // argv holds the arguments in the ANSI code page, which cannot spell every
    // name; the command line itself is UTF-16, split by the C runtime's rules.
    std::vector<std::string> arguments =
        platform::splitCommandLine(platform::win32::toUtf8(::GetCommandLineW()));
    if (!arguments.empty())
        arguments.erase(arguments.begin()); // the program
    return static_cast<int>(ziptool::run(arguments, std::cout, std::cerr));
}
