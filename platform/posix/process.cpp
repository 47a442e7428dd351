// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

// A child's standard error goes to an unnamed file, read once it has ended; its
// standard output to a pipe, read while it runs. Each is -1 when it could not be
// made.
struct ChildFiles {
    ChildFiles() = default;
    ChildFiles(const ChildFiles&) = delete;
    ChildFiles& operator=(const ChildFiles&) = delete;
    ~ChildFiles() {
        closeOutput();
        if (errors >= 0)
            ::close(errors);
    }
    void closeOutput() {
        if (output >= 0)
            ::close(output);
        output = -1;
    }

    int errors = -1;
    int output = -1; // the reading end; it does not block
};

void FreeChildFiles::operator()(ChildFiles* files) const noexcept {
    delete files;
}

std::string ProcessHandle::errorOutput() const {
    std::string output;
    if (!m_files || m_files->errors < 0)
        return output;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(m_files->errors, buffer, sizeof buffer, offset);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
    return output;
}

void ProcessHandle::readOutput(size_t limit) {
    char buffer[16384];
    while (m_files && m_files->output >= 0 && m_pending.size() < limit) {
        const ssize_t got = ::read(m_files->output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            break; // nothing more for now
        if (got <= 0) {
            m_files->closeOutput(); // the child closed its end, or it cannot be read
            break;
        }
        m_pending.append(buffer, static_cast<size_t>(got));
    }
}

void ProcessHandle::WaitForSingleObject(const std::function<void()>& whileWaiting) {
    if (!valid() || m_exitCode)
        return;
    int status = 0;
    pid_t got = -1;
    for (;;) {
        readOutput(keptOutput);
        got = ::waitpid(static_cast<pid_t>(m_id), &status, WNOHANG);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 0)
            break;
        if (whileWaiting)
            whileWaiting();
        dropUntakenOutput();
        if (m_files && m_files->output >= 0) {
            pollfd output{m_files->output, POLLIN, 0};
            ::poll(&output, 1, 20);
        } else {
            ::usleep(20000);
        }
    }
    if (got != m_id)
        return;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ProcessHandle::CloseHandle() {
    if (valid() && !m_exitCode) {
        int status = 0;
        ::waitpid(static_cast<pid_t>(m_id), &status, WNOHANG);
    }
    m_files.reset();
    m_pending.clear();
    m_id = 0;
}

namespace {

// A pipe whose ends are closed on exec; the reading end does not block.
bool outputPipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace

bool Processes::isProgram(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<ProcessId> Processes::start(const std::string& program,
                                   const std::vector<std::string>& arguments, std::string_view,
                                   WindowStyle, const std::vector<std::string>& extra) const {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "CORVANE_PREFIX=", 15) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("CORVANE_PREFIX=" + m_prefix.root());
    environment.insert(environment.end(), extra.begin(), extra.end());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (size_t i = 1; i < arguments.size(); ++i)
        argv.push_back(const_cast<char*>(arguments[i].c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The child's standard error goes to an unnamed file, read once it has ended;
    // its standard output to a pipe, read while it runs.
    ChildFilesPtr files = makeChildFiles();
    files->errors = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int output[2] = {-1, -1};
    const bool piped = outputPipe(output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (files->errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, files->errors, 2);
    if (piped)
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (piped) {
        ::close(output[1]); // the child holds its own copy
        files->output = output[0];
    }
    if (error != 0)
        return systemError("Cannot start " + arguments.front(), error);
    m_childFiles[child] = std::move(files);
    return child;
}

ProcessHandle Processes::OpenProcess(ProcessId id) const {
    ChildFilesPtr files;
    if (const auto found = m_childFiles.find(id); found != m_childFiles.end()) {
        files = std::move(found->second);
        m_childFiles.erase(found);
    }
    if (id <= 0 || ::kill(static_cast<pid_t>(id), 0) != 0)
        return ProcessHandle();
    return ProcessHandle(id, std::move(files));
}

} // namespace platform
