// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/zip_command.h"

#include "zipjob/zip_tools.h"

#include "platform/command_line.h"
#include "zipprotocol/switches.h"

namespace corvane {

namespace {

// The tool's paths are always quoted, as a user would type them, so that the
// command line reads the same whether or not a path holds a blank.
std::string quoted(std::string_view argument) {
    return platform::quoteArgument(argument, platform::Quoting::Always);
}

} // namespace

std::string ZipCommandLine(std::string_view systemDrive, std::string_view zipFile,
                           std::string_view source) {
    return "\"" + RunToolPath(systemDrive) + "\" " + ziptool::jobSwitches() + " " +
           quoted(zipFile) + " " + quoted(source);
}

} // namespace corvane
