// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/system_scheduler.h"

#include "commandline/posix/crontab_edit.h"
#include "commandline/posix/crontab_line.h"
#include "commandline/posix/run_program.h"
#include "commandline/posix/systemd_units.h"
#include "commandline/posix/unit_files.h"
#include "commandline/schedule_entry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace commandline {

namespace {

// Adds, removes and lists scheduled jobs, by a systemd user timer where a user instance answers
// and otherwise by the user's crontab. addEntry finds the running program's own path and picks one
// of the two; removeEntry looks in both, so a job is found wherever it was put, and listEntries
// reads both as well. The helpers that write or remove return an empty text for success and a
// reason otherwise, which failed turns into the result.
std::string ownProgram() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no closing zero and returns the length, so the buffer is cut to it; -1 on
    // failure becomes an empty path, which addEntry refuses.
    path.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return path;
}

// The prefix the scheduled run is to use: the one this run was told to.
std::string prefixSetting() {
    const char* prefix = std::getenv("CORVANE_PREFIX");
    // Unset and empty come out the same, and for an empty prefix serviceUnit writes no
    // CORVANE_PREFIX line.
    return prefix == nullptr ? std::string() : std::string(prefix);
}

bool systemdUserInstance() {
    // Without one, systemctl says why on standard error: no news to the user.
    return runProgram({"systemctl", "--user", "show-environment"}, ErrorOutput::Dropped).exitCode ==
           0;
}

// Standard error stays the caller's here, so systemctl's own reason reaches the user beside the
// short message from addTimer.
bool systemctl(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"systemctl", "--user"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command).exitCode == 0;
}

ScheduleResult failed(std::string why) {
    return {false, std::move(why)};
}

ScheduleResult addTimer(const Request& request, const std::string& program) {
    const std::string folder = userUnitFolder();
    const std::string name = entryName(request);
    for (const auto& [file, text] :
         {std::pair{name + ".service", serviceUnit(program, request, prefixSetting())},
          std::pair{name + ".timer", timerUnit(request)}}) {
        if (std::string why = writeUnit(folder, file, text); !why.empty())
            return failed(std::move(why));
    }
    // daemon-reload comes first so that systemd knows the files just written; if it fails, enable
    // is not tried. With --now the timer also starts at once, not only at the next login.
    if (!systemctl({"daemon-reload"}) || !systemctl({"enable", "--now", name + ".timer"}))
        return failed("systemctl --user did not take " + name + ".timer.");
    return {true, "Scheduled " + std::string(frequencyName(request.frequency)) + ": " +
                      jobDescription(request) + "\n  systemd user timer " + folder + "/" + name +
                      ".timer"};
}

// The crontab without the job's lines, or nothing when it cannot be read.
std::optional<std::vector<std::string>> crontabWithout(const Request& request) {
    std::optional<std::vector<std::string>> lines = readCrontab();
    if (!lines)
        return lines;
    for (const std::string& name : entryNamesOf(request)) {
        const std::string mark = cronMark(name);
        // Both tests must hold, so a line the user wrote stays even if it happens to end with the
        // mark, and the remaining lines keep their order.
        std::erase_if(*lines, [&mark](const std::string& line) {
            return isCorvaneCronLine(line) && line.ends_with(mark);
        });
    }
    return lines;
}

ScheduleResult addCronLine(const Request& request, const std::string& program) {
    std::optional<std::vector<std::string>> lines = crontabWithout(request);
    // Writing replaces the whole crontab, so one that could not be read must stop the job here:
    // going on would drop the user's own lines.
    if (!lines)
        return failed("crontab -l could not read the user's crontab.");
    lines->push_back(crontabLine(program, request, prefixSetting()));
    if (std::string why = writeCrontab(*lines); !why.empty())
        return failed(std::move(why));
    return {true, "Scheduled " + std::string(frequencyName(request.frequency)) + ": " +
                      jobDescription(request) + "\n  a line of the user's crontab"};
}

} // namespace

ScheduleResult addEntry(const Request& request) {
    const std::string program = ownProgram();
    if (program.empty())
        return failed("Corvane cannot tell where its own program is.");
    // The job's arguments are checked already; the line holds these too.
    if (holdsLineBreaker(program) || holdsLineBreaker(prefixSetting()))
        return failed("A job whose path or name holds a control character cannot be scheduled.");
    // The timer wins where both are there; the crontab is tried only when no user instance
    // answers.
    if (systemdUserInstance())
        return addTimer(request, program);
    if (haveCrontab())
        return addCronLine(request, program);
    return failed("There is neither a systemd user instance nor crontab to run the job.");
}

namespace {

// Takes the timer and service of that name away; empty on success, else why not.
std::string removeUnits(const std::string& folder, const std::string& name, std::string& said) {
    // The timer is stopped while its file still stands. A foreign timer of the same name is not
    // stopped, and a missing one adds nothing to said.
    if (inspectUnit(folder + "/" + name + ".timer") == UnitFound::Ours) {
        if (systemdUserInstance())
            (void)systemctl({"disable", "--now", name + ".timer"});
        said += "Removed the systemd user timer " + name + ".timer\n";
    }
    // The timer goes first, so a failure in between leaves a service that no timer starts, not a
    // timer without its service.
    for (const std::string& file : {name + ".timer", name + ".service"}) {
        if (std::string why = removeUnit(folder + "/" + file); !why.empty())
            return why;
    }
    return {};
}

} // namespace

ScheduleResult removeEntry(const Request& request) {
    const std::string folder = userUnitFolder();
    std::string said;
    for (const std::string& name : entryNamesOf(request)) {
        if (std::string why = removeUnits(folder, name, said); !why.empty())
            return failed(std::move(why));
    }
    // One reload after the last name is enough to make systemd forget the files; they are gone by
    // now, so its result does not change the answer.
    if (systemdUserInstance())
        (void)systemctl({"daemon-reload"});
    if (haveCrontab()) {
        const std::optional<std::vector<std::string>> before = readCrontab();
        const std::optional<std::vector<std::string>> after = crontabWithout(request);
        // crontabWithout only erases, so equal sizes mean the job had no line and the crontab is
        // not rewritten. With 5 lines before and 4 after, the 4 are written back.
        if (before && after && before->size() != after->size()) {
            if (std::string why = writeCrontab(*after); !why.empty())
                return failed(std::move(why));
            said += "Removed the crontab line\n";
        }
    }
    // Nothing to remove still counts as success.
    if (said.empty())
        return {true, "Nothing was scheduled for: " + jobDescription(request)};
    return {true, said + "  for: " + jobDescription(request)};
}

namespace {

// The value of a "Key=" line of a unit of ours.
std::string unitValue(const std::string& path, const std::string& key) {
    FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr)
        return {};
    char line[4096];
    std::string value;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string text = line;
        // Searching back from position 0 matches only at the start of a line: for the key
        // OnCalendar, "OnCalendar=daily" gives "daily". The first match ends the search, and a
        // missing key gives an empty value.
        if (text.rfind(key + "=", 0) == 0) {
            value = text.substr(key.size() + 1);
            if (!value.empty() && value.back() == '\n')
                value.pop_back();
            break;
        }
    }
    std::fclose(file);
    return value;
}

} // namespace

ScheduleResult listEntries() {
    std::string text;
    const std::string folder = userUnitFolder();
    for (const std::string& timer : ourTimers(folder)) {
        // 6 is the length of ".timer", with which each name from ourTimers ends: "x.timer" becomes
        // "x.service".
        const std::string service = timer.substr(0, timer.size() - 6) + ".service";
        text += "systemd " + timer + " (" + unitValue(folder + "/" + timer, "OnCalendar") +
                "): " + unitValue(folder + "/" + service, "ExecStart") + "\n";
    }
    if (haveCrontab()) {
        if (const std::optional<std::vector<std::string>> lines = readCrontab()) {
            for (const std::string& line : *lines) {
                if (isCorvaneCronLine(line))
                    text += "crontab " + line + "\n";
            }
        }
    }
    if (text.empty())
        return {true, "Corvane has scheduled nothing."};
    // Drops the newline after the last entry; the check above makes sure there is one.
    text.pop_back();
    return {true, text};
}

} // namespace commandline
