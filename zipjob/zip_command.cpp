// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/zip_command.h"

#include "zipjob/zip_tools.h"

#include "platform/command_line.h"

#include <algorithm>
#include <cstdio>

namespace corvane {

namespace {

// The tool's paths are always quoted, as a user would type them, so that the
// command line reads the same whether or not a path holds a blank.
std::string quoted(std::string_view argument) {
    return platform::quoteArgument(argument, platform::Quoting::Always);
}

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

} // namespace

bool holdsQuote(std::string_view text) {
    return text.find('"') != std::string_view::npos;
}

bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isControl);
}

std::string showControlCharacters(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (!isControl(c)) {
            shown += c;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "[0x%02X]", static_cast<unsigned>(c));
        shown += code;
    }
    return shown;
}

std::string ZipCommandLine(std::string_view systemDrive, std::string_view zipFile,
                           std::string_view source) {
    return "\"" + RunToolPath(systemDrive) + "\" -u -p -r " + quoted(zipFile) + " " +
           quoted(source);
}

} // namespace corvane
