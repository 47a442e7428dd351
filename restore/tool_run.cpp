// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/tool_run.h"

#include "platform/command_line.h"
#include "window/system_drive.h"
#include "zipjob/zip_tools.h"
#include "zipprotocol/exit_status.h"

namespace corvane {

namespace {

// Runs the zip tool as a hidden process and turns what it writes into whole lines. runZipTool
// starts it with the command line built here, passes its output on while it waits, and returns the
// exit code and the error text in a ToolEnd. leftOutLines and failureLine read that error text
// afterwards. giveLines does the splitting for both streams.
std::string commandLineOf(const platform::System& system,
                          const std::vector<std::string>& arguments) {
    std::string line = "\"" + zipToolPath(system) + "\"";
    for (const std::string& argument : arguments)
        line += " " + platform::quoteArgument(argument, platform::Quoting::Always);
    return line;
}

// Hands each whole line of `pending` on and keeps what follows the last one.
void giveLines(std::string& pending, const std::function<void(std::string_view)>& eachLine) {
    size_t start = 0;
    for (size_t end = pending.find('\n'); end != std::string::npos;
         end = pending.find('\n', start)) {
        std::string_view line(pending.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1); // a Windows program's line end is CR LF
        // The view points into pending, which is shortened after the loop, so eachLine must copy
        // whatever it wants to keep.
        eachLine(line);
        start = end + 1;
    }
    // With "one\ntwo" pending, "one" has been handed on and "two" stays until its line end
    // arrives.
    pending.erase(0, start);
}

std::vector<std::string> errorLines(const std::string& errors) {
    std::vector<std::string> lines;
    // The added line feed makes an unfinished last line whole; the empty line it may cause is
    // dropped below.
    std::string pending = errors + "\n";
    giveLines(pending, [&](std::string_view line) {
        if (!line.empty())
            lines.emplace_back(line);
    });
    return lines;
}

} // namespace

std::string zipToolPath(const platform::System& system) {
    return RunToolPath(GetSystemDriveLetter(system));
}

ToolEnd runZipTool(platform::System& system, const std::vector<std::string>& arguments,
                   const std::function<void(std::string_view)>& eachLine,
                   const std::function<void()>& whileWaiting) {
    const platform::Processes& processes = system.processes();
    const platform::Result<platform::ProcessId> started =
        processes.StartProgram(commandLineOf(system, arguments), platform::WindowStyle::Hidden);
    ToolEnd end;
    // exitCode stays none here, so a caller that tests only the exit code still sees that the run
    // did not succeed.
    if (!started) {
        end.notStarted = started.error().text;
        return end;
    }
    platform::ProcessHandle process = processes.OpenProcess(*started);
    std::string pending;
    process.WaitForSingleObject([&] {
        pending += process.takeOutput();
        giveLines(pending, eachLine);
        if (whileWaiting)
            whileWaiting();
    });
    // Fetches what was written after the last call during the wait. A last line without a line end
    // gets one, or giveLines would hold it back and it would be lost.
    pending += process.takeOutput();
    if (!pending.empty() && !pending.ends_with('\n'))
        pending += '\n';
    giveLines(pending, eachLine);
    // The exit code and the errors are read through the handle, so both come before CloseHandle.
    end.exitCode = process.exitCode();
    end.errors = process.errorOutput();
    process.CloseHandle();
    return end;
}

std::vector<std::string> leftOutLines(const std::string& errors) {
    const std::string_view prefix = ziptool::skippedPrefix;
    std::vector<std::string> lines;
    for (const std::string& line : errorLines(errors)) {
        if (line.starts_with(prefix))
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

std::string failureLine(const ToolEnd& end) {
    // The most direct reason wins: a failed start, then the tool's own first line, then the exit
    // code.
    if (!end.notStarted.empty())
        return end.notStarted;
    const std::string_view prefix = ziptool::messagePrefix;
    const std::vector<std::string> lines = errorLines(end.errors);
    if (!lines.empty())
        return lines.front().starts_with(prefix) ? lines.front().substr(prefix.size())
                                                 : lines.front();
    if (!end.exitCode)
        return "the zip tool's exit code could not be read";
    return "the zip tool ended with exit code " + std::to_string(*end.exitCode);
}

} // namespace corvane
