// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/posix/systemd_units.h"

#include "commandline/schedule_entry.h"

namespace commandline {

namespace {

// A quoted value for systemd: C escapes are read inside quotes, and "%" starts a
// specifier everywhere.
std::string quoted(std::string_view text, bool variables) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '%')
            out += '%';
        if (c == '$' && variables)
            out += '$';
        out += c;
    }
    return out + "\"";
}

// A Description= is taken as written; only its specifiers need escaping.
std::string described(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

} // namespace

std::string systemdArgument(std::string_view argument) {
    if (argument == ";")
        return "\\;";
    return quoted(argument, true);
}

std::string serviceUnit(const std::string& program, const Request& request,
                        const std::string& prefix) {
    std::string exec = systemdArgument(program);
    for (const std::string& argument : jobArguments(request))
        exec += " " + systemdArgument(argument);
    std::string unit = std::string(unitMark) + "; corvane --schedule off removes it.\n";
    unit += "[Unit]\nDescription=" + described(jobDescription(request)) + "\n\n";
    unit += "[Service]\nType=oneshot\n";
    if (!prefix.empty())
        unit += "Environment=" + quoted("CORVANE_PREFIX=" + prefix, false) + "\n";
    // The run's record tells the scheduler's runs from a person's.
    unit += "Environment=CORVANE_SCHEDULED=1\n";
    unit += "ExecStart=" + exec + "\n";
    // 1: done with the tool's warnings, which the log shows; still a backup.
    unit += "SuccessExitStatus=1\n";
    return unit;
}

std::string timerUnit(const Request& request) {
    std::string unit = std::string(unitMark) + "; corvane --schedule off removes it.\n";
    unit += "[Unit]\nDescription=" + described(jobDescription(request)) + ", " +
            frequencyName(request.frequency) + "\n\n";
    unit += "[Timer]\nOnCalendar=" + std::string(frequencyName(request.frequency)) + "\n";
    unit += "Persistent=true\nUnit=" + entryName(request) + ".service\n\n";
    unit += "[Install]\nWantedBy=timers.target\n";
    return unit;
}

} // namespace commandline
