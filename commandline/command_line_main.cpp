// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/command_line_main.h"

#include "commandline/archive_check.h"
#include "commandline/arguments.h"
#include "commandline/console.h"
#include "commandline/exit_codes.h"
#include "commandline/headless_job.h"
#include "commandline/help_text.h"
#include "commandline/host_folder.h"
#include "commandline/old_archives.h"
#include "commandline/restore_commands.h"
#include "commandline/run_history.h"
#include "commandline/schedule_period.h"
#include "commandline/scheduler.h"
#include "commandline/trouble_notice.h"
#include "platform/system.h"

#include <chrono>

namespace commandline {

namespace {

// Takes the arguments to an exit code. runCommandLine tries the restore commands first, gives
// nothing back for the window's own switches, and sends the rest to the help, the version, the
// status, a schedule change or one job's run. runJob and runRestore each open the prefix and build
// a platform::System on it before their work starts. Restore commands have their own parser and
// their own exit codes, RestoreExit, apart from ExitCode.
int code(ExitCode exit) {
    return static_cast<int>(exit);
}

// Wall-clock seconds since the Unix epoch, for isDue to weigh against the last good backup.
int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The steps keep a fixed order: due check, job, test, record, removal of old archives, notice. The
// due check comes before the prefix is opened, so a run with nothing due does not open one, and it
// ends with Done like a good backup.
int runJob(const Request& request, Console& console) {
    // Not due: the run of this period is made; nothing to do or record.
    if (request.ifDue && !isDue(*request.ifDue, lastGoodBackup(request), now())) {
        // The hourly check still tells of any other job gone stale.
        tellOfTrouble(std::nullopt, console);
        return code(ExitCode::Done);
    }
    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefaultWithTools();
    if (!prefix) {
        console.write(Console::Stream::Error,
                      "Corvane cannot make its prefix:\n" + prefix.error().text);
        return code(ExitCode::NoPrefix);
    }
    platform::System system(std::move(prefix).value());
    // The steady clock keeps a change of the system time during the job out of the measured
    // duration.
    const auto started = std::chrono::steady_clock::now();
    JobRun run = runHeadlessJob(request, system, console);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    // Both parts are needed: without an archive path there is nothing to test, and after a failed
    // run neither the test nor the removal may happen.
    const bool backedUp = !run.archive.empty() &&
                          (run.code == ExitCode::Done || run.code == ExitCode::DoneWithWarnings);
    // A scheduled job knows what it wrote is whole before anyone needs it, and
    // old archives go only once the new one is known to be.
    if (backedUp && (scheduledRun(request) || request.keepMonths)) {
        const ArchiveCheck check = checkArchive(run.archive, system);
        run.test = check.result;
        run.testSaid = check.said;
        // Covers "not tested" as well as "damaged". The exit code stays that of the job; the
        // result travels on in run.test to the record and the notice.
        if (check.result != "sound")
            console.write(Console::Stream::Error, "The test of " + run.archive + " found it " +
                                                      check.result + ":\n" + check.said);
    }
    // Comes after the test so that the record is handed its result.
    recordRun(request, run, system, taken.count(), console);
    // Any result but "sound" leaves the old archives in place, as they may be the last good ones.
    if (backedUp && request.keepMonths && run.test == "sound")
        recordRemovals(request, removeOldArchives(run.archive, *request.keepMonths, system),
                       console);
    tellOfTrouble(runNotice(request, run), console);
    return code(run.code);
}

int runSchedule(const Request& request, Console& console) {
    const ScheduleResult result = changeSchedule(request);
    // A listing changes nothing and a failed change did not take hold, so neither is recorded.
    if (result.ok && request.schedule != ScheduleAction::List)
        recordSchedule(request, console);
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

std::optional<int> runCommandLine(const std::vector<std::string>& arguments,
                                  std::span<const WindowSwitch> windowSwitches) {
    // Must come before isCommand, which counts anything but window switches as a command and would
    // pass restore arguments on to parse, which has no switches for them.
    if (isRestoreCommand(arguments))
        return runRestore(arguments);
    // The Console is made after this point, so a start of the window leaves here without one.
    if (!isCommand(arguments, windowSwitches))
        return std::nullopt;
    Console console;
    const Parsed parsed = parse(arguments);
    if (!parsed.request) {
        console.write(Console::Stream::Error, "corvane: " + parsed.error + "\n\n" + usageText() +
                                                  "\n\n`corvane --help` says how.");
        return code(ExitCode::Usage);
    }
    // A copy, because a folder job's target is rewritten below.
    Request request = *parsed.request;
    // Help wins over the version when both are given, and either one ends here even if a job was
    // named.
    if (request.help) {
        console.write(Console::Stream::Output, helpText());
        return code(ExitCode::Done);
    }
    if (request.version) {
        console.write(Console::Stream::Output, versionText());
        return code(ExitCode::Done);
    }
    if (request.status)
        return showStatus(console);
    // Done before the branches below, so the schedule, the due check, the job and its records all
    // work with the same spelling of the folder.
    if (request.job == Job::Folder)
        request.target = folderAsTheWindowTakesIt(request.target);
    if (request.schedule != ScheduleAction::None)
        return runSchedule(request, console);
    return runJob(request, console);
}

} // namespace commandline
