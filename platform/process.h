// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "platform/result.h"

#include <functional>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The show state a program is started with. Programs here have no windows of their
// own to show, so the style is passed on and otherwise has no effect.
enum class WindowStyle { Hidden, NormalWithFocus, MinimizedWithFocus, MaximizedWithFocus };

using ProcessId = pid_t;

// An opened process, closed (and reaped, if it has ended) when it goes.
class ProcessHandle {
public:
    ProcessHandle() = default;
    explicit ProcessHandle(ProcessId id) : m_id(id) {}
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
    void CloseHandle();

private:
    ProcessId m_id = 0;
    std::optional<int> m_exitCode;
};

// Starting programs named by Windows command lines. The program's path resolves
// through the prefix, and the child finds the prefix in CORVANE_PREFIX so that it
// can resolve the Windows paths it is given the same way.
class Processes {
public:
    explicit Processes(const Prefix& prefix) : m_prefix(prefix) {}

    Result<ProcessId> StartProgram(std::string_view commandLine, WindowStyle style) const;
    // Opens a child started here; invalid when it is not one.
    ProcessHandle OpenProcess(ProcessId id) const;

private:
    const Prefix& m_prefix;
};

} // namespace platform
