// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"

#include "platform/command_line.h"

#include <utility>

namespace platform {

// Moves a started child between handles and turns a command line into a running program.
// StartProgram splits the line, resolves its first argument through the prefix and passes the
// result to the system's own start. A handle keeps the process id, exit code, files and untaken
// output together.
ProcessHandle::ProcessHandle() = default;

ProcessHandle::ProcessHandle(ProcessId id, ChildFilesPtr files)
    : m_id(id), m_files(std::move(files)) {}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept {
    *this = std::move(other);
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        // Releases the process held so far before its id is overwritten.
        CloseHandle();
        m_id = std::exchange(other.m_id, 0);
        m_exitCode = other.m_exitCode;
        m_files = std::move(other.m_files);
        m_pending = std::move(other.m_pending);
    }
    return *this;
}

ProcessHandle::~ProcessHandle() {
    CloseHandle();
}

// At 65536 bytes or more only the newest 32768 stay: 70000 pending lose their first 37232.
void ProcessHandle::dropUntakenOutput() {
    // Output nobody took makes room for the newest, so that a full pipe never
    // stops the child.
    if (m_pending.size() >= keptOutput)
        m_pending.erase(0, m_pending.size() - keptOutput / 2);
}

std::string ProcessHandle::takeOutput() {
    readOutput(std::string::npos);
    return std::exchange(m_pending, {});
}

Processes::Processes(const Prefix& prefix) : m_prefix(prefix) {}

Processes::~Processes() = default;

Result<ProcessId> Processes::StartProgram(std::string_view commandLine, WindowStyle style,
                                          const std::vector<std::string>& environment) const {
    // Comes before the checks, so the observer also sees starts that fail below.
    if (m_observer)
        m_observer(commandLine);
    const std::vector<std::string> arguments = splitCommandLine(commandLine);
    // front() below needs at least one argument.
    if (arguments.empty())
        return Error{"The command line is empty"};
    const std::optional<std::string> program = m_prefix.resolve(arguments.front());
    if (!program || !isProgram(*program))
        return Error{"The program " + arguments.front() + " was not found"};
    return start(*program, arguments, commandLine, style, environment);
}

} // namespace platform
