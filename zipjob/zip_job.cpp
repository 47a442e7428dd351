// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/zip_job.h"

#include "metrics/metrics_panels.h"
#include "metrics/path_names.h"
#include "metrics/wait_cursor.h"
#include "naming/proper_case.h"
#include "window/main_window.h"
#include "window/system_drive.h"
#include "zipjob/preflight.h"
#include "zipjob/progress_window.h"
#include "zipjob/zip_command.h"
#include "zipjob/zip_tools.h"
#include "zipprotocol/exit_status.h"
#include "zipprotocol/progress_lines.h"

#include <string>
#include <vector>

namespace corvane {

namespace {

// The lines the tool wrote that start with `prefix`, without it.
std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        std::string line =
            output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.ends_with('\r'))
            line.pop_back(); // a Windows program's line end is CR LF
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Every warning line of the tool starts with ziptool::warningPrefix; those that
// name a skipped file go on with ziptool::skippedPrefix's "skipped ".
bool isSkippedFile(const std::string& warning) {
    return (ziptool::warningPrefix + warning).rfind(ziptool::skippedPrefix, 0) == 0;
}

// The files the tool left out, a few by name, then its other warnings in full:
// they say what became of the archive itself.
void reportWarnings(MainWindow& w, const std::string& zipFile, const std::string& errors) {
    const std::vector<std::string> skipped = linesStartingWith(errors, ziptool::skippedPrefix);
    std::string others;
    for (const std::string& warning : linesStartingWith(errors, ziptool::warningPrefix)) {
        if (!isSkippedFile(warning))
            others += (others.empty() ? "" : "\r\n") + warning;
    }
    const std::string title = "The backup to " + zipFile + " completed with warnings.";
    if (skipped.empty() && !others.empty()) {
        w.program.message({title, others});
        return;
    }
    std::string list;
    constexpr size_t shown = 10;
    for (size_t i = 0; i < skipped.size() && i < shown; ++i)
        list += (i > 0 ? "\r\n" : "") + skipped[i];
    if (skipped.size() > shown)
        list += "\r\nand " + std::to_string(skipped.size() - shown) + " more";
    if (!others.empty())
        list += "\r\n" + others;
    w.program.message({title, "These files could not be read and were left out:", list});
}

// Why the tool failed: for the failures it knows, the first line it wrote that is
// no warning; for any other end (an unknown code, a signal) the code itself, as
// the tool cannot have explained it.
std::string failureReason(int exitCode, const std::string& errors) {
    const bool known = exitCode == static_cast<int>(ziptool::ExitStatus::UsageError) ||
                       exitCode == static_cast<int>(ziptool::ExitStatus::Failure);
    if (known) {
        for (const std::string& line : linesStartingWith(errors, ziptool::messagePrefix)) {
            if ((ziptool::messagePrefix + line).rfind(ziptool::warningPrefix, 0) != 0)
                return line;
        }
    }
    return "the zip tool ended with exit code " + std::to_string(exitCode) + ".";
}

// Waits for the tool under the hourglass, its progress shown as it writes it.
// The tool started with the focus; once it is gone, the user goes on in the
// main window where the focus was, with no click to find it again.
void waitForTool(MainWindow& w, platform::ProcessHandle& process, const std::string& zipFile) {
    {
        const WaitCursor hourglass(w.program.ui);
        JobProgress progress(w.program, zipFile);
        process.WaitForSingleObject([&] {
            progress.feed(process.takeOutput());
            w.program.ui.keepPainted();
        });
    }
    w.program.ui.takeBackFocus(w);
}

// Runs the tool once and waits for it without time-out; tells the user when it
// could not start or did not finish its work. An end whose code could not be
// read is no success either.
void runTool(MainWindow& w, const std::string& commandLine, const std::string& zipFile) {
    const platform::Processes& processes = w.program.system.processes();
    // The command line stays as it is for any tool at that path; ours is asked
    // for its progress through the environment.
    const platform::Result<platform::ProcessId> started = processes.StartProgram(
        commandLine, platform::WindowStyle::MinimizedWithFocus,
        {std::string(ziptool::progressVariable) + "=" + std::string(ziptool::progressAsked)});
    const std::string failed = "The backup to " + zipFile + " did not complete:";
    if (!started) {
        w.program.variables.LastJobEnd = JobEnd::ToolNotStarted;
        w.program.message({failed, started.error().text});
        return;
    }
    platform::ProcessHandle process = processes.OpenProcess(*started);
    waitForTool(w, process, zipFile);
    const std::optional<int> exitCode = process.exitCode();
    const std::string errors = process.errorOutput();
    process.CloseHandle();
    w.program.variables.LastLeftOut = linesStartingWith(errors, ziptool::skippedPrefix);
    w.program.variables.LastJobEnd = JobEnd::ToolFailed;
    if (!exitCode) {
        w.program.message({failed, "the zip tool's exit code could not be read."});
        return;
    }
    if (*exitCode == static_cast<int>(ziptool::ExitStatus::Success)) {
        w.program.variables.LastJobEnd = JobEnd::Done;
        return;
    }
    if (*exitCode == static_cast<int>(ziptool::ExitStatus::CompletedWithWarnings)) {
        w.program.variables.LastJobEnd = JobEnd::DoneWithWarnings;
        reportWarnings(w, zipFile, errors);
        return;
    }
    w.program.message({failed, failureReason(*exitCode, errors)});
}

// The checks and the run both jobs share once their paths are composed.
void checkAndRun(MainWindow& w, const std::string& drive, const std::string& zipFile,
                 const std::string& source) {
    const std::string commandLine = ZipCommandLine(drive, zipFile, source);
    CheckDestinationDrive(w, DriveRootOf(w.txtDefaultPath.text()));
    if (!w.program.variables.DriveExists) {
        w.program.variables.LastJobEnd = JobEnd::DriveMissing;
        return;
    }
    MakeSureDirectoryTreeExists(w);
    if (!w.program.variables.DestinationReady) {
        w.program.variables.LastJobEnd = JobEnd::DestinationNotReady;
        return;
    }
    runTool(w, commandLine, zipFile);
    // The destination is measured here, however the job ended, and once more by
    // the click that started it: twice, as the job and its button each do.
    GetMetricsDestination(w);
}

// The checks report through the guard flags, which can only be lowered: a
// job raises them before it checks.
void raiseGuardFlags(MainWindow& w) {
    w.program.variables.DriveExists = true;
    w.program.variables.DestinationReady = true;
}

// The texts are refused before any check asks the user anything.
bool refused(MainWindow& w, const std::string& zipFile, const std::string& source) {
    if (!RefuseUnsafeText(w, zipFile, source))
        return false;
    w.program.variables.LastJobEnd = JobEnd::UnsafeText;
    return true;
}

template <class Job> void backupClick(MainWindow& w, Job job) {
    w.program.variables.LastJobEnd = JobEnd::NotRun;
    w.program.variables.LastZipFile.clear();
    w.program.variables.LastFilesStored = 0;
    w.program.variables.LastBytesStored = 0;
    w.program.variables.LastLeftOut.clear();
    // Whatever the end, it is told once the click is done.
    struct TellTheEnd {
        Program& program;
        ~TellTheEnd() {
            if (program.jobEnded)
                program.jobEnded();
        }
    } const tell{w.program};
    if (!CheckZipTools(w)) {
        w.program.variables.LastJobEnd = JobEnd::ToolsMissing;
        return;
    }
    job(w);
    // The second of the two measures of the destination (the job made the first).
    GetMetricsDestination(w);
}

} // namespace

void ZipSpecificUser(MainWindow& w) {
    raiseGuardFlags(w);
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string month = w.optNo.selected() ? std::string() : w.cmbFileNameMonth.text();
    const std::string& year = w.cmbFileNameYear.text();
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    const std::string name = ProperCase(w.txtUsers.text(), w.program.system.info().locale());
    const std::string zipFile = prefix + name + "-" + year + month + ".zip";
    const std::string source = drive + ":\\Users\\" + name + "\\Documents\\*.*";
    w.program.variables.LastZipFile = zipFile;
    if (refused(w, zipFile, source))
        return;
    checkAndRun(w, drive, zipFile, source);
}

void ZipUserDefined(MainWindow& w) {
    raiseGuardFlags(w);
    const std::string drive = GetSystemDriveLetter(w.program.system);
    if (!SourceAndLabelGiven(w)) {
        w.program.variables.LastJobEnd = JobEnd::SourceOrLabelBlank;
        return;
    }
    const std::string source = QualifyPath(w.TxtSrc.text());
    const std::string& year = w.cmbFileNameYear.text();
    const std::string label =
        ProperCase(w.txtSpecificBackupFileName.text(), w.program.system.info().locale());
    const std::string zipFile =
        w.txtDefaultPath.text() + "\\" + label + "-" + year + w.cmbFileNameMonth.text() + ".zip";
    w.program.variables.LastZipFile = zipFile;
    if (refused(w, zipFile, source))
        return;
    checkAndRun(w, drive, zipFile, source);
}

void btnBackupUser_Click(MainWindow& w) {
    w.program.variables.LastJobOfUser = true;
    w.program.variables.LastJobSource = w.txtUsers.text();
    w.program.variables.LastJobLabel.clear();
    backupClick(w, ZipSpecificUser);
}

void btnSpecificBackup_Click(MainWindow& w) {
    w.program.variables.LastJobOfUser = false;
    w.program.variables.LastJobSource = w.TxtSrc.text();
    w.program.variables.LastJobLabel = w.txtSpecificBackupFileName.text();
    backupClick(w, ZipUserDefined);
}

} // namespace corvane
