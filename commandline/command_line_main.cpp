// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/command_line_main.h"

#include "commandline/arguments.h"
#include "commandline/console.h"
#include "commandline/exit_codes.h"
#include "commandline/headless_job.h"
#include "commandline/help_text.h"
#include "commandline/restore_commands.h"
#include "commandline/scheduler.h"
#include "platform/system.h"

namespace commandline {

namespace {

int code(ExitCode exit) {
    return static_cast<int>(exit);
}

int runJob(const Request& request, Console& console) {
    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefaultWithTools();
    if (!prefix) {
        console.write(Console::Stream::Error,
                      "Corvane cannot make its prefix:\n" + prefix.error().text);
        return code(ExitCode::NoPrefix);
    }
    platform::System system(std::move(prefix).value());
    return code(runHeadlessJob(request, system, console));
}

int runSchedule(const Request& request, Console& console) {
    const ScheduleResult result = changeSchedule(request);
    if (!result.text.empty())
        console.write(result.ok ? Console::Stream::Output : Console::Stream::Error, result.text);
    return code(result.ok ? ExitCode::Done : ExitCode::ScheduleFailed);
}

int runRestore(const std::vector<std::string>& arguments) {
    Console console;
    const RestoreParsed parsed = parseRestore(arguments);
    if (!parsed.request) {
        console.write(Console::Stream::Error,
                      "corvane: " + parsed.error + "\n`corvane --help` says how.");
        return static_cast<int>(RestoreExit::Usage);
    }
    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefaultWithTools();
    if (!prefix) {
        console.write(Console::Stream::Error,
                      "Corvane cannot make its prefix:\n" + prefix.error().text);
        return static_cast<int>(RestoreExit::NoPrefix);
    }
    platform::System system(std::move(prefix).value());
    return static_cast<int>(runRestoreCommand(*parsed.request, system, console));
}

} // namespace

std::optional<int> runCommandLine(const std::vector<std::string>& arguments) {
    if (isRestoreCommand(arguments))
        return runRestore(arguments);
    if (!isCommand(arguments))
        return std::nullopt;
    Console console;
    const Parsed parsed = parse(arguments);
    if (!parsed.request) {
        console.write(Console::Stream::Error,
                      "corvane: " + parsed.error + "\n`corvane --help` says how.");
        return code(ExitCode::Usage);
    }
    const Request& request = *parsed.request;
    if (request.help) {
        console.write(Console::Stream::Output, helpText());
        return code(ExitCode::Done);
    }
    if (request.schedule != ScheduleAction::None)
        return runSchedule(request, console);
    return runJob(request, console);
}

} // namespace commandline
