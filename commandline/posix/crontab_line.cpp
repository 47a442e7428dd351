// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/posix/crontab_line.h"

#include "commandline/schedule_entry.h"

#include <cctype>

namespace commandline {

namespace {

// Writes the crontab lines of scheduled jobs and recognises them again. crontabLine quotes the
// program and the job's arguments through cronArgument and closes with cronMark; isCorvaneCronLine
// looks for that same mark. Changing the mark's spelling would leave lines already installed
// unrecognised.
constexpr std::string_view markStart = " # ";

} // namespace

// a%b becomes 'a'\%'b', which the shell joins into one word; an empty argument becomes '', still
// an argument.
std::string cronArgument(std::string_view argument) {
    std::string out = "'";
    for (const char c : argument) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '%')
            out += "'\\%'"; // outside the quotes, where no backslash of the text precedes it
        else
            out += c;
    }
    return out + "'";
}

std::string cronMark(std::string_view entry) {
    return std::string(markStart) + std::string(entry);
}

std::string crontabLine(const std::string& program, const Request& request,
                        const std::string& prefix) {
    std::string line = "@hourly ";
    if (!prefix.empty())
        line += "CORVANE_PREFIX=" + cronArgument(prefix) + " ";
    // The run's record tells the scheduler's runs from a person's.
    line += "CORVANE_SCHEDULED=1 ";
    line += cronArgument(program) + " --if-due " + frequencyName(request.frequency);
    for (const std::string& argument : jobArguments(request))
        line += " " + cronArgument(argument);
    return line + cronMark(entryName(request));
}

bool isCorvaneCronLine(std::string_view line) {
    // Searches from the end, so similar text earlier in the line, in a path say, is passed over.
    const size_t mark = line.rfind(std::string(markStart) + std::string(entryNamePrefix));
    if (mark == std::string_view::npos)
        return false;
    const std::string_view hash = line.substr(mark + markStart.size() + entryNamePrefix.size());
    // The 16 hex digits must run to the line's end; even a trailing space makes the answer false.
    if (hash.size() != 16)
        return false;
    for (const char c : hash) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace commandline
