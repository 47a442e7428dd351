// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/posix/run_program.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with posix_spawnp and takes its standard output through a pipe. runProgram
// holds both pipe ends in Fd, so an early return closes them, starts the child, gives up its own
// write end, then lets readAll drain the pipe before waitFor reaps the child. That order matters:
// the read ends only when no write end is open, and a child facing a full pipe cannot exit until
// someone reads.
extern char** environ;

namespace commandline {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

// A child that calls exit(3) gives 3; one ended by a signal has no exit code and gives -1.
int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProgramRun runProgram(const std::vector<std::string>& command, ErrorOutput errors) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    Fd reading(ends[0]);
    Fd writing(ends[1]);
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy on standard output does not carry O_CLOEXEC, so it outlives the exec, while the two
    // pipe ends themselves close there.
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDOUT_FILENO);
    if (errors == ErrorOutput::Dropped)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    writing.reset();
    if (failed != 0)
        return {};
    ProgramRun run;
    run.output = readAll(reading.get());
    run.exitCode = waitFor(child);
    return run;
}

} // namespace commandline
