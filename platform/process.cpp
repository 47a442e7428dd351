// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"

#include "platform/command_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept {
    *this = std::move(other);
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        CloseHandle();
        m_id = std::exchange(other.m_id, 0);
        m_exitCode = other.m_exitCode;
        m_errors = std::exchange(other.m_errors, -1);
    }
    return *this;
}

std::string ProcessHandle::errorOutput() const {
    std::string output;
    if (m_errors < 0)
        return output;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(m_errors, buffer, sizeof buffer, offset);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
    return output;
}

ProcessHandle::~ProcessHandle() {
    CloseHandle();
}

void ProcessHandle::WaitForSingleObject(const std::function<void()>& whileWaiting) {
    if (!valid() || m_exitCode)
        return;
    int status = 0;
    pid_t got = -1;
    const int options = whileWaiting ? WNOHANG : 0;
    for (;;) {
        got = ::waitpid(m_id, &status, options);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 0)
            break;
        whileWaiting();
        ::usleep(20000);
    }
    if (got != m_id)
        return;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ProcessHandle::CloseHandle() {
    if (valid() && !m_exitCode) {
        int status = 0;
        ::waitpid(m_id, &status, WNOHANG);
    }
    if (m_errors >= 0)
        ::close(m_errors);
    m_errors = -1;
    m_id = 0;
}

Processes::~Processes() {
    for (const auto& [id, errors] : m_errorFiles)
        ::close(errors);
}

Result<ProcessId> Processes::StartProgram(std::string_view commandLine, WindowStyle) const {
    if (m_observer)
        m_observer(commandLine);
    const std::vector<std::string> arguments = splitCommandLine(commandLine);
    if (arguments.empty())
        return Error{"The command line is empty"};
    const std::optional<std::string> program = m_prefix.resolve(arguments.front());
    struct stat info {};
    if (!program || ::stat(program->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Error{"The program " + arguments.front() + " was not found"};

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "CORVANE_PREFIX=", 15) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("CORVANE_PREFIX=" + m_prefix.root());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program->c_str()));
    for (size_t i = 1; i < arguments.size(); ++i)
        argv.push_back(const_cast<char*>(arguments[i].c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The child's standard error goes to an unnamed file, read once it has ended.
    const int errors = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, 2);
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program->c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (errors >= 0)
            ::close(errors);
        return systemError("Cannot start " + arguments.front(), error);
    }
    if (errors >= 0)
        m_errorFiles[child] = errors;
    return child;
}

ProcessHandle Processes::OpenProcess(ProcessId id) const {
    ProcessHandle handle;
    const auto errors = m_errorFiles.find(id);
    const int errorFile = errors == m_errorFiles.end() ? -1 : errors->second;
    if (errors != m_errorFiles.end())
        m_errorFiles.erase(errors);
    if (id <= 0 || ::kill(id, 0) != 0) {
        if (errorFile >= 0)
            ::close(errorFile);
        return handle;
    }
    handle = ProcessHandle(id);
    handle.m_errors = errorFile;
    return handle;
}

} // namespace platform
