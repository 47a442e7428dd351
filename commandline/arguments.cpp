// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/arguments.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace commandline {

namespace {

// Turns the argument list into a Request or a refusal, and a Request back into the arguments that
// run its job. parse walks the list once and fills the Request; whatIsMissing judges combinations
// after the walk, so switches may come in any order. A refusal is a Parsed with no request and the
// reason in error, so callers test request first. jobArguments writes the same spellings that
// parse reads, so the two must change together.
Parsed refuse(std::string why) {
    return {std::nullopt, std::move(why)};
}

// The match is exact and lower-case: "Daily" gives nothing, and the caller words the refusal.
// These names must agree with frequencyName.
std::optional<Frequency> frequencyNamed(std::string_view name) {
    if (name == "monthly")
        return Frequency::Monthly;
    if (name == "weekly")
        return Frequency::Weekly;
    if (name == "daily")
        return Frequency::Daily;
    return std::nullopt;
}

std::optional<int> monthsNamed(const std::string& text) {
    int months = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, months);
    // from_chars stops at the first character that is no digit, so "12x" reads as 12 with at short
    // of end and is refused here. Empty text and numbers too large for an int come back as errors,
    // and "-5" parses but falls below 1.
    if (error != std::errc() || at != end || months < 1 || months > 1200)
        return std::nullopt;
    return months;
}

// The schedule's word: a frequency, "off" or "list".
bool readSchedule(Request& request, const std::string& word) {
    if (word == "off") {
        request.schedule = ScheduleAction::Remove;
        return true;
    }
    if (word == "list") {
        request.schedule = ScheduleAction::List;
        return true;
    }
    // The word is looked up before the request is touched, so an unknown one leaves the schedule
    // as it was.
    const std::optional<Frequency> frequency = frequencyNamed(word);
    if (!frequency)
        return false;
    request.schedule = ScheduleAction::Add;
    request.frequency = *frequency;
    return true;
}

// What a complete request may not lack or combine.
std::string whatIsMissing(const Request& request) {
    if (request.help || request.version)
        return {};
    if (request.status)
        return request.job == Job::None && request.schedule == ScheduleAction::None
                   ? std::string()
                   : "--status takes no job: it tells of them all.";
    if (request.label && request.job != Job::Folder)
        return "--label goes with --backup-folder.";
    if (request.schedule == ScheduleAction::List)
        return request.job == Job::None ? std::string()
                                        : "--schedule list takes no job: it lists them all.";
    if (request.job == Job::None)
        return "Name a job: --backup-user <login> or --backup-folder <path>.";
    if (request.ifDue && request.schedule != ScheduleAction::None)
        return "--if-due goes with a job's run, not with --schedule.";
    return {};
}

} // namespace

bool isCommand(const std::vector<std::string>& arguments,
               std::span<const WindowSwitch> windowSwitches) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const auto own = std::find_if(
            windowSwitches.begin(), windowSwitches.end(),
            [&argument = arguments[i]](const WindowSwitch& s) { return s.name == argument; });
        if (own == windowSwitches.end())
            return true;
        // Steps over the switch's value so that it is not taken for a command. If the value is
        // missing, i runs past the end and the loop stops.
        i += own->takesValue ? 1 : 0;
    }
    return false;
}

Parsed parse(const std::vector<std::string>& arguments) {
    Request request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            request.help = true;
            continue;
        }
        if (argument == "--version") {
            request.version = true;
            continue;
        }
        if (argument == "--status") {
            request.status = true;
            continue;
        }
        if (argument == "--scheduled") {
            request.scheduled = true;
            continue;
        }
        if (argument == "--create-folders") {
            request.createFolders = true;
            continue;
        }
        const bool takesValue = argument == "--backup-user" || argument == "--backup-folder" ||
                                argument == "--label" || argument == "--schedule" ||
                                argument == "--if-due" || argument == "--keep";
        if (!takesValue)
            return refuse("Unknown argument: " + argument);
        // Guards the read of the next argument when the switch is the last one.
        if (i + 1 >= arguments.size())
            return refuse(argument + " needs a value.");
        // Moving i here keeps the loop from reading the value as a switch: in "--label --help" the
        // label becomes "--help" and no help is asked for.
        const std::string& value = arguments[++i];
        if (argument == "--label") {
            request.label = value;
        } else if (argument == "--keep") {
            request.keepMonths = monthsNamed(value);
            if (!request.keepMonths)
                return refuse("--keep takes a number of months from 1 to 1200, not " + value + ".");
        } else if (argument == "--if-due") {
            request.ifDue = frequencyNamed(value);
            if (!request.ifDue)
                return refuse("--if-due takes monthly, weekly or daily, not " + value + ".");
        } else if (argument == "--schedule") {
            if (!readSchedule(request, value))
                return refuse("--schedule takes monthly, weekly, daily, off or list, not " + value +
                              ".");
        } else {
            // The two job switches are what remains of the takesValue list, so a new switch with a
            // value needs its own branch above, or it would be read as a folder job. A second job
            // is refused even if it repeats the first, while other switches given twice keep the
            // last value.
            if (request.job != Job::None)
                return refuse("One job at a time: --backup-user or --backup-folder.");
            request.job = argument == "--backup-user" ? Job::User : Job::Folder;
            request.target = value;
        }
    }
    if (std::string missing = whatIsMissing(request); !missing.empty())
        return refuse(std::move(missing));
    return {request, {}};
}

// Needs a request with a job, since anything but Job::User is written as a folder. The schedule,
// --if-due and --scheduled are left out. A folder job on C:\Docs keeping 12 months gives
// "--backup-folder", "C:\Docs", "--keep", "12", each its own element with no quoting.
std::vector<std::string> jobArguments(const Request& request) {
    std::vector<std::string> arguments;
    arguments.emplace_back(request.job == Job::User ? "--backup-user" : "--backup-folder");
    arguments.push_back(request.target);
    if (request.label) {
        arguments.emplace_back("--label");
        arguments.push_back(*request.label);
    }
    if (request.keepMonths) {
        arguments.emplace_back("--keep");
        arguments.push_back(std::to_string(*request.keepMonths));
    }
    if (request.createFolders)
        arguments.emplace_back("--create-folders");
    return arguments;
}

const char* frequencyName(Frequency frequency) {
    switch (frequency) {
    case Frequency::Monthly:
        return "monthly";
    case Frequency::Weekly:
        return "weekly";
    case Frequency::Daily:
        return "daily";
    }
    return "monthly";
}

} // namespace commandline
