// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/archive_check.h"

#include "window/system_drive.h"
#include "zipjob/zip_tools.h"
#include "zipprotocol/exit_status.h"

namespace commandline {

// Runs the zip tool's -T test on one archive as a hidden process, blocks until it ends, and turns
// its exit code into a word with the tool's standard error beside it.
ArchiveCheck checkArchive(const std::string& archive, platform::System& system) {
    const std::string commandLine = "\"" +
                                    corvane::RunToolPath(corvane::GetSystemDriveLetter(system)) +
                                    "\" -T \"" + archive + "\"";
    const platform::Processes& processes = system.processes();
    const platform::Result<platform::ProcessId> started =
        processes.StartProgram(commandLine, platform::WindowStyle::Hidden);
    // A tool that did not start says nothing about the archive, so the start's own error stands in
    // for the tool's words.
    if (!started)
        return {"not tested", started.error().text};
    platform::ProcessHandle process = processes.OpenProcess(*started);
    process.WaitForSingleObject();
    const std::optional<int> exitCode = process.exitCode();
    const std::string said = process.errorOutput();
    process.CloseHandle();
    if (exitCode == static_cast<int>(ziptool::ExitStatus::Success))
        return {"sound", said};
    if (exitCode == static_cast<int>(ziptool::ExitStatus::CompletedWithWarnings))
        return {"damaged", said};
    // Other exit codes end here, as does an empty exitCode, which compares unequal to any number.
    return {"not tested", said};
}

} // namespace commandline
