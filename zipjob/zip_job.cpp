// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/zip_job.h"

#include "app/main_window.h"
#include "app/system_drive.h"
#include "metrics/metrics_panels.h"
#include "metrics/path_names.h"
#include "naming/proper_case.h"
#include "zipjob/preflight.h"
#include "zipjob/zip_command.h"
#include "zipjob/zip_tools.h"
#include "ziptool/exit_status.h"

#include <string>
#include <vector>

namespace corvane {

namespace {

std::string driveRootOf(const std::string& destination) {
    return destination.substr(0, 1) + ":\\";
}

bool refuseQuotes(MainWindow& w, const std::string& zipFile, const std::string& source) {
    for (const std::string* text : {&zipFile, &source}) {
        if (holdsQuote(*text)) {
            w.program.message(
                {"The backup cannot start: a path or name may not hold a double quote (\").", "",
                 *text});
            return true;
        }
    }
    return false;
}

// The lines the tool wrote that start with `prefix`, without it.
std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line =
            output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The files the tool left out, a few by name.
void reportSkipped(MainWindow& w, const std::string& zipFile, const std::string& errors) {
    const std::vector<std::string> skipped = linesStartingWith(errors, ziptool::skippedPrefix);
    std::string list;
    constexpr size_t shown = 10;
    for (size_t i = 0; i < skipped.size() && i < shown; ++i)
        list += (i > 0 ? "\r\n" : "") + skipped[i];
    if (skipped.size() > shown)
        list += "\r\nand " + std::to_string(skipped.size() - shown) + " more";
    w.program.message({"The backup to " + zipFile + " completed with warnings.",
                       "These files could not be read and were left out:", list});
}

// Runs the tool once and waits for it without time-out; tells the user when it
// could not start or did not finish its work.
void runTool(MainWindow& w, const std::string& commandLine, const std::string& zipFile) {
    const platform::Processes& processes = w.program.system.processes();
    const platform::Result<platform::ProcessId> started =
        processes.StartProgram(commandLine, platform::WindowStyle::MinimizedWithFocus);
    if (!started) {
        w.program.message(
            {"The backup to " + zipFile + " did not complete:", started.error().text});
        return;
    }
    platform::ProcessHandle process = processes.OpenProcess(*started);
    process.WaitForSingleObject([&w] { w.program.ui.keepPainted(); });
    const std::optional<int> exitCode = process.exitCode();
    const std::string errors = process.errorOutput();
    process.CloseHandle();
    if (!exitCode || *exitCode == static_cast<int>(ziptool::ExitStatus::Success))
        return;
    if (*exitCode == static_cast<int>(ziptool::ExitStatus::CompletedWithWarnings)) {
        reportSkipped(w, zipFile, errors);
        return;
    }
    std::vector<std::string> reasons = linesStartingWith(errors, "corvane-zip: ");
    std::string reason = "the zip tool ended with exit code " + std::to_string(*exitCode) + ".";
    if (!reasons.empty())
        reason = reasons.front();
    w.program.message({"The backup to " + zipFile + " did not complete:", reason});
}

// The checks and the run both jobs share once their paths are composed.
void checkAndRun(MainWindow& w, const std::string& drive, const std::string& zipFile,
                 const std::string& source) {
    const std::string commandLine = ZipCommandLine(drive, zipFile, source);
    CheckDestinationDrive(w, driveRootOf(w.txtDefaultPath.text()));
    if (!w.program.variables.DriveExists)
        return;
    MakeSureDirectoryTreeExists(w);
    if (!w.program.variables.DestinationReady)
        return;
    runTool(w, commandLine, zipFile);
    GetMetricsDestination(w);
}

void startJob(MainWindow& w) {
    w.program.variables.DriveExists = true;
    w.program.variables.DestinationReady = true;
}

template <class Job> void backupClick(MainWindow& w, Job job) {
    if (!CheckZipTools(w))
        return;
    job(w);
    GetMetricsDestination(w);
}

} // namespace

void ZipSpecificUser(MainWindow& w) {
    startJob(w);
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string month = w.optNo.selected() ? std::string() : w.cmbFileNameMonth.text();
    const std::string& year = w.cmbFileNameYear.text();
    const std::string prefix = QualifyPath(w.txtDefaultPath.text());
    const std::string name = ProperCase(w.txtUsers.text(), w.program.system.info().locale());
    const std::string zipFile = prefix + name + "-" + year + month + ".zip";
    const std::string source = drive + ":\\Users\\" + name + "\\Documents\\*.*";
    if (refuseQuotes(w, zipFile, source))
        return;
    checkAndRun(w, drive, zipFile, source);
}

void ZipUserDefined(MainWindow& w) {
    startJob(w);
    const std::string drive = GetSystemDriveLetter(w.program.system);
    if (!SourceAndLabelGiven(w))
        return;
    const std::string source = QualifyPath(w.TxtSrc.text());
    const std::string& year = w.cmbFileNameYear.text();
    const std::string label =
        ProperCase(w.txtSpecificBackupFileName.text(), w.program.system.info().locale());
    const std::string zipFile =
        w.txtDefaultPath.text() + "\\" + label + "-" + year + w.cmbFileNameMonth.text() + ".zip";
    if (refuseQuotes(w, zipFile, source))
        return;
    checkAndRun(w, drive, zipFile, source);
}

void btnBackupUser_Click(MainWindow& w) {
    backupClick(w, ZipSpecificUser);
}

void btnSpecificBackup_Click(MainWindow& w) {
    backupClick(w, ZipUserDefined);
}

} // namespace corvane
