// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/zip_command.h"

#include "zipjob/zip_tools.h"

namespace corvane {

namespace {

std::string quoted(std::string_view argument) {
    const size_t kept = argument.find_last_not_of('\\');
    const size_t trailing = argument.size() - (kept == std::string_view::npos ? 0 : kept + 1);
    return "\"" + std::string(argument) + std::string(trailing, '\\') + "\"";
}

} // namespace

bool holdsQuote(std::string_view text) {
    return text.find('"') != std::string_view::npos;
}

std::string ZipCommandLine(std::string_view systemDrive, std::string_view zipFile,
                           std::string_view source) {
    return "\"" + RunToolPath(systemDrive) + "\" -u -p -r " + quoted(zipFile) + " " +
           quoted(source);
}

} // namespace corvane
