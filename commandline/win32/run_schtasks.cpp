// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/win32/run_schtasks.h"

#include "platform/command_line.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#include <windows.h>

namespace commandline {

namespace {

using platform::win32::KernelHandle;

// Starts schtasks.exe and collects what it prints along with its exit code. runSchtasks builds the
// full program path and a quoted command line, gives the child one end of a pipe for both output
// streams, drains the other end through readAll, and then waits for the process. The parent's own
// writing end has to be closed before the reading starts, or readAll would wait forever for the
// end of the data. A pipe that cannot be made gives the default result too.
std::wstring systemProgram(const wchar_t* name) {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size())));
    return folder + L"\\" + name;
}

std::string readAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

} // namespace

SchtasksRun runSchtasks(const std::vector<std::string>& arguments) {
    const std::wstring program = systemProgram(L"schtasks.exe");
    std::string line = "schtasks.exe";
    for (const std::string& argument : arguments)
        line += " " + platform::quoteArgument(argument);
    std::wstring commandLine = platform::win32::toWide(line);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return {};
    const KernelHandle reading(readEnd);
    KernelHandle writing(writeEnd);
    // Both ends were made inheritable; this keeps the reading one out of the child.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started))
        return {};
    const KernelHandle process(started.hProcess);
    const KernelHandle thread(started.hThread);
    writing.reset(); // its end of the pipe is the child's alone now
    SchtasksRun run;
    // Read before waiting: a child that fills the pipe while nobody reads would block and never
    // exit.
    run.output = readAll(readEnd);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(started.hProcess, &code))
        run.exitCode = static_cast<int>(code);
    return run;
}

} // namespace commandline
