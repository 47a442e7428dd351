// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The show state a program is started with. Programs here have no windows of their
// own to show, so the style is passed on and otherwise has no effect.
enum class WindowStyle { Hidden, NormalWithFocus, MinimizedWithFocus, MaximizedWithFocus };

// A process's number as the system gives it; 0 is none.
using ProcessId = int64_t;

// What each system keeps of a child's standard output and error, and on
// Windows of the child itself.
struct ChildFiles;
// Each system frees its own ChildFiles, so that what is alike on every system
// needs no sight of them.
struct FreeChildFiles {
    void operator()(ChildFiles* files) const noexcept;
};
using ChildFilesPtr = std::unique_ptr<ChildFiles, FreeChildFiles>;
// New, empty ChildFiles, made where the system's own are seen (Files puts off
// naming the type until then).
template <typename Files = ChildFiles> ChildFilesPtr makeChildFiles() {
    return ChildFilesPtr(new Files());
}

// An opened process, closed (and reaped, if it has ended) when it goes.
class ProcessHandle {
public:
    ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    bool valid() const { return m_id > 0; }
    // Blocks until the process has ended; no time-out. A caller that must keep its
    // window painted passes whileWaiting, which runs every few milliseconds.
    void WaitForSingleObject(const std::function<void()>& whileWaiting = {});
    // The exit code once the wait has seen the process end; a death by signal is
    // reported as 128 + the signal number, the way shells do.
    std::optional<int> exitCode() const { return m_exitCode; }
    // What the process wrote to its standard error, once it has ended.
    std::string errorOutput() const;
    // What the process wrote to its standard output since the last call, as far
    // as the waits have read it. Output nobody takes is kept only in part.
    std::string takeOutput();
    void CloseHandle();

private:
    friend class Processes;
    ProcessHandle(ProcessId id, ChildFilesPtr files);
    // Reads what the child wrote to its standard output, up to limit bytes kept.
    void readOutput(size_t limit);
    void dropUntakenOutput();
    // Output the waits keep for a caller that does not take it: its last lines.
    static constexpr size_t keptOutput = size_t{64} * 1024;

    ProcessId m_id = 0;
    std::optional<int> m_exitCode;
    ChildFilesPtr m_files;
    std::string m_pending;
};

// Starting programs named by Windows command lines. The program's path resolves
// through the prefix, and the child finds the prefix in CORVANE_PREFIX so that it
// can resolve the Windows paths it is given the same way.
class Processes {
public:
    explicit Processes(const Prefix& prefix);
    ~Processes();
    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;

    // `environment` holds NAME=value entries the child gets besides this one's.
    Result<ProcessId> StartProgram(std::string_view commandLine, WindowStyle style,
                                   const std::vector<std::string>& environment = {}) const;
    // Opens a child started here; invalid when it is not one.
    ProcessHandle OpenProcess(ProcessId id) const;

    // Told the command line of every start asked for, so that tests can see
    // exactly what a program would have been given.
    void setStartObserver(std::function<void(std::string_view)> observer) {
        m_observer = std::move(observer);
    }

private:
    // Each system's own: whether hostPath is a program it can start, and the
    // start of one, its arguments split from commandLine.
    static bool isProgram(const std::string& hostPath);
    Result<ProcessId> start(const std::string& program, const std::vector<std::string>& arguments,
                            std::string_view commandLine, WindowStyle style,
                            const std::vector<std::string>& environment) const;

    const Prefix& m_prefix;
    std::function<void(std::string_view)> m_observer;
    // The files of children started and not yet opened.
    mutable std::map<ProcessId, ChildFilesPtr> m_childFiles;
};

} // namespace platform
