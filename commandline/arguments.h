// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace commandline {

enum class Job { None, User, Folder };
enum class ScheduleAction { None, Add, Remove, List };
enum class Frequency { Monthly, Weekly, Daily };

// What the command line asks for.
struct Request {
    bool help = false;
    bool version = false;
    bool status = false;
    Job job = Job::None;
    // The login for Job::User, the folder (a Windows path) for Job::Folder.
    std::string target;
    std::optional<std::string> label;
    bool createFolders = false;
    ScheduleAction schedule = ScheduleAction::None;
    Frequency frequency = Frequency::Monthly;
    // --if-due: run the job only when its last good backup is from before the
    // period (a crontab's hourly check).
    std::optional<Frequency> ifDue;
    // --keep: after a good and tested backup, the job's own monthly archives
    // older than this many months are removed.
    std::optional<int> keepMonths;
    // --scheduled: the Task Scheduler's task runs the job (systemd's units and
    // the crontab line say so with CORVANE_SCHEDULED=1 instead).
    bool scheduled = false;
};

struct Parsed {
    std::optional<Request> request;
    // Why the arguments were refused, when they were.
    std::string error;
};

// A switch the window program reads itself (a picture of a window, an
// installer's step), with the value it may take.
struct WindowSwitch {
    std::string_view name;
    bool takesValue = false;
};

// Whether the arguments (without the program's name) are anything but the
// window program's own switches: a job, a schedule, the help, the version, or
// something no one reads, which is refused here rather than opening a window.
bool isCommand(const std::vector<std::string>& arguments,
               std::span<const WindowSwitch> windowSwitches);

// Reads the arguments (without the program's name). A value is the argument
// after its switch, whatever it holds.
Parsed parse(const std::vector<std::string>& arguments);

// The arguments that run the request's job again, as a scheduler is given them.
std::vector<std::string> jobArguments(const Request& request);

// "monthly", "weekly" or "daily".
const char* frequencyName(Frequency frequency);

} // namespace commandline
