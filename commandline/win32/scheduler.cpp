// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/system_scheduler.h"

#include "commandline/schedule_entry.h"
#include "commandline/win32/run_schtasks.h"
#include "commandline/win32/task_definition.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#include <windows.h>

#include <cstdio>

namespace commandline {

namespace {

using platform::win32::KernelHandle;
using platform::win32::toUtf8;
using platform::win32::toWide;

std::string ownProgram() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return toUtf8(path);
}

std::string userName() {
    wchar_t name[257];
    DWORD length = 257;
    return GetUserNameW(name, &length) ? toUtf8(name) : std::string();
}

std::string today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char day[16];
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    return day;
}

std::string taskName(const Request& request) {
    return taskFolder + entryName(request);
}

// The definition in a file of its own in the temporary folder, made new (never
// over a file or through a link put at its name), in UTF-16 as it says it is.
std::wstring writeDefinition(const std::string& xml) {
    std::wstring folder(MAX_PATH + 1, L'\0');
    folder.resize(GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
    std::wstring path = folder + L"corvane-task-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount64()) + L".xml";
    const std::wstring text = L"\xFEFF" + toWide(xml);
    const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD written = 0;
    {
        const KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (!file.valid())
            return {};
        if (!WriteFile(file.get(), text.data(), size, &written, nullptr))
            written = 0;
    }
    // Deleted once closed: it was opened without sharing.
    if (written != size) {
        DeleteFileW(path.c_str());
        return {};
    }
    return path;
}

} // namespace

ScheduleResult addEntry(const Request& request) {
    const std::string program = ownProgram();
    const std::wstring file =
        writeDefinition(taskDefinition(program, request, userName(), today()));
    if (file.empty())
        return {false, "The task's definition could not be written to the temporary folder."};
    // /F replaces only a task of this name in Corvane's own folder.
    const SchtasksRun run =
        runSchtasks({"/Create", "/TN", taskName(request), "/XML", toUtf8(file), "/F"});
    DeleteFileW(file.c_str());
    if (run.exitCode != 0)
        return {false, "The Task Scheduler did not take " + taskName(request) + ":\n" + run.output};
    return {true, "Scheduled " + std::string(frequencyName(request.frequency)) + ": " +
                      jobDescription(request) + "\n  task " + taskName(request)};
}

// Each name the job's task may have is tried; the job is off when either went.
ScheduleResult removeEntry(const Request& request) {
    std::string said;
    SchtasksRun first;
    for (const std::string& name : entryNamesOf(request)) {
        const std::string task = taskFolder + name;
        const SchtasksRun run = runSchtasks({"/Delete", "/TN", task, "/F"});
        if (run.exitCode == 0)
            said += "Removed the task " + task + "\n";
        else if (name == entryName(request))
            first = run;
    }
    if (said.empty())
        return {false,
                "The Task Scheduler did not remove " + taskName(request) + ":\n" + first.output};
    return {true, said + "  for: " + jobDescription(request)};
}

ScheduleResult listEntries() {
    const SchtasksRun run = runSchtasks({"/Query", "/TN", taskFolder, "/FO", "LIST", "/V"});
    if (run.exitCode != 0)
        return {false,
                "The Task Scheduler did not list " + std::string(taskFolder) + ":\n" + run.output};
    // Wine's schtasks answers a query with nothing at all.
    if (run.output.find_first_not_of(" \r\n") == std::string::npos)
        return {true, "The Task Scheduler listed nothing in " + std::string(taskFolder) + "."};
    return {true, run.output};
}

} // namespace commandline
