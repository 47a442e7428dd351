// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"

#include "platform/command_line.h"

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

// Starts children with their standard output on a pipe and their standard error in an unnamed
// file, then follows them until they end. StartProgram leaves the parent's descriptors in
// m_childFiles under the child's id, and OpenProcess moves them into a handle, which closes them
// from then on. The handle's wait loop drains the pipe into m_pending while it polls for the exit,
// so a child that writes a lot does not block on a full pipe.
extern char** environ;

namespace platform {

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept {
    *this = std::move(other);
}

// Closes what this handle held first, then leaves the source with id 0 and descriptors of -1, so
// that its destructor neither reaps the child nor closes the files a second time.
ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        CloseHandle();
        m_id = std::exchange(other.m_id, 0);
        m_exitCode = other.m_exitCode;
        m_errors = std::exchange(other.m_errors, -1);
        m_output = std::exchange(other.m_output, -1);
        m_pending = std::move(other.m_pending);
    }
    return *this;
}

std::string ProcessHandle::errorOutput() const {
    std::string output;
    if (m_errors < 0)
        return output;
    char buffer[4096];
    for (off_t offset = 0;;) {
        // The child's descriptor shares this file's offset; pread leaves it alone, so every call
        // returns the whole text from the start.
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

namespace {

// Output the waits keep for a caller that does not take it: its last lines.
constexpr size_t keptOutput = size_t{64} * 1024;

} // namespace

// The limit is tested before each read, so m_pending can pass it by up to one buffer less a byte.
void ProcessHandle::readOutput(size_t limit) {
    char buffer[16384];
    while (m_output >= 0 && m_pending.size() < limit) {
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            break; // nothing more for now
        if (got <= 0) {
            ::close(m_output); // the child closed its end, or it cannot be read
            m_output = -1;
            break;
        }
        m_pending.append(buffer, static_cast<size_t>(got));
    }
}

void ProcessHandle::dropUntakenOutput() {
    // Output nobody took makes room for the newest, so that a full pipe never
    // stops the child.
    if (m_pending.size() >= keptOutput)
        m_pending.erase(0, m_pending.size() - keptOutput / 2);
}

// Reads without a limit, which also picks up what was still in the pipe when the wait saw the
// child end.
std::string ProcessHandle::takeOutput() {
    readOutput(std::string::npos);
    return std::exchange(m_pending, {});
}

void ProcessHandle::WaitForSingleObject(const std::function<void()>& whileWaiting) {
    if (!valid() || m_exitCode)
        return;
    int status = 0;
    pid_t got = -1;
    for (;;) {
        readOutput(keptOutput);
        // WNOHANG returns 0 while the child still runs, which keeps the loop turning for the pipe
        // and the callback.
        got = ::waitpid(m_id, &status, WNOHANG);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 0)
            break;
        if (whileWaiting)
            whileWaiting();
        // Comes after the callback, so that whileWaiting can take the output before the older part
        // is dropped. With 70000 bytes pending, the newest 32768 stay.
        dropUntakenOutput();
        // Output wakes the poll before its 20 ms are over. Once the pipe is closed there is
        // nothing to poll, so the loop sleeps instead.
        if (m_output >= 0) {
            pollfd output{m_output, POLLIN, 0};
            ::poll(&output, 1, 20);
        } else {
            ::usleep(20000);
        }
    }
    // When waitpid fails, as for a child already reaped, the exit code stays empty.
    if (got != m_id)
        return;
    // A child ended by signal 9 gives 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ProcessHandle::CloseHandle() {
    // Reaps a child that has already ended, without blocking; one still running is neither stopped
    // nor waited for.
    if (valid() && !m_exitCode) {
        int status = 0;
        ::waitpid(m_id, &status, WNOHANG);
    }
    for (int* fd : {&m_errors, &m_output}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_pending.clear();
    m_id = 0;
}

namespace {

void closeChildFiles(const ChildFiles& files) {
    for (const int fd : {files.errors, files.output}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// A pipe whose ends are closed on exec; the reading end does not block.
bool outputPipe(int ends[2]) {
    // Close-on-exec keeps these descriptors out of started programs; the copy that dup2 makes on
    // the child's descriptor 1 does not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace

// Closes the files of children that were started but not opened; the children themselves are left
// alone.
Processes::~Processes() {
    for (const auto& [id, files] : m_childFiles)
        closeChildFiles(files);
}

Result<ProcessId> Processes::StartProgram(std::string_view commandLine, WindowStyle,
                                          const std::vector<std::string>& extra) const {
    // Runs before any check, so the observer also sees command lines that are then refused.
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
        // The inherited entry is left out so that the one added below is not a duplicate; 15 is
        // the length of the name with its "=".
        if (std::strncmp(*entry, "CORVANE_PREFIX=", 15) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("CORVANE_PREFIX=" + m_prefix.root());
    environment.insert(environment.end(), extra.begin(), extra.end());

    std::vector<char*> argv;
    // The child gets the resolved host path as its argv[0], not the Windows spelling.
    argv.push_back(const_cast<char*>(program->c_str()));
    for (size_t i = 1; i < arguments.size(); ++i)
        argv.push_back(const_cast<char*>(arguments[i].c_str()));
    argv.push_back(nullptr);
    // These pointers lead into the strings of environment, which must not change until the spawn
    // is done.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The child's standard error goes to an unnamed file, read once it has ended;
    // its standard output to a pipe, read while it runs.
    ChildFiles files;
    files.errors = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int output[2] = {-1, -1};
    const bool piped = outputPipe(output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (files.errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, files.errors, 2);
    if (piped)
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program->c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the writing end still open here, the reader would not see the end of the output when
    // the child closes its own.
    if (piped) {
        ::close(output[1]); // the child holds its own copy
        files.output = output[0];
    }
    // posix_spawn returns the error number itself, hence no errno here.
    if (error != 0) {
        closeChildFiles(files);
        return systemError("Cannot start " + arguments.front(), error);
    }
    m_childFiles[child] = files;
    return child;
}

ProcessHandle Processes::OpenProcess(ProcessId id) const {
    ProcessHandle handle;
    ChildFiles files;
    // The entry leaves the map whatever follows, so a second open of the same id gets a handle
    // without output.
    if (const auto found = m_childFiles.find(id); found != m_childFiles.end()) {
        files = found->second;
        m_childFiles.erase(found);
    }
    // Signal 0 only tests that the process exists; a child that has ended but is not yet reaped
    // still passes.
    if (id <= 0 || ::kill(id, 0) != 0) {
        closeChildFiles(files);
        return handle;
    }
    handle = ProcessHandle(id);
    handle.m_errors = files.errors;
    handle.m_output = files.output;
    return handle;
}

} // namespace platform
