// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// `corvane.exe --schedule` with the Task Scheduler: the task the real program
// registers in Corvane's folder, found where the scheduler keeps it and removed
// again, and the command of the definition run as the scheduler would run it.
#include "platform/command_line.h"
#include "support/harness.h"
#include "support/local_date.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include "commandline/arguments.h"
#include "commandline/schedule_entry.h"
#include "commandline/win32/task_definition.h"
#include "platform/win32/wide.h"
#include "support/host_path.h"

#include <windows.h>
#endif

namespace {

using testing_support::Harness;

#ifdef _WIN32
// Where the Task Scheduler keeps the definitions of Corvane's folder (Wine's and
// an administrator's view of Windows' own).
std::filesystem::path taskFolder() {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return std::filesystem::path(std::wstring(system, length)) / L"Tasks" / L"Corvane";
}

std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t start = text.find(open);
    if (start == std::string::npos)
        return {};
    const size_t end = text.find(close, start + open.size());
    return text.substr(start + open.size(), end - start - open.size());
}

std::string unescaped(std::string text) {
    for (const auto& [entity, c] : {std::pair{"&quot;", "\""},
                                    {"&apos;", "'"},
                                    {"&lt;", "<"},
                                    {"&gt;", ">"},
                                    {"&amp;", "&"}}) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at++, std::string(entity).size(), c);
    }
    return text;
}

#endif

// The definition as Corvane hands it to the Task Scheduler, and its command run
// as the scheduler starts it. Wine's Task Scheduler keeps neither the triggers,
// the principal nor the command of a definition it is given, so the command is
// taken from the definition itself, not read back.
TEST(ScheduleWindows, TheTasksCommandRunsTheJobAsTheButtonDoes) {
#ifndef _WIN32
    GTEST_SKIP() << "the Task Scheduler is Windows'";
#else
    Harness h;
    h.installTools(true, true);
    h.mapDrive('D');
    h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips");
    h.makeFolder("D:\\Zips");
    h.writeFile("D:\\Tom & Jerry's 100%\\a.txt", "a");
    commandline::Request request;
    request.job = commandline::Job::Folder;
    request.target = "D:\\Tom & Jerry's 100%";
    request.label = "data";
    request.schedule = commandline::ScheduleAction::Add;
    for (const auto& [frequency, trigger] :
         {std::pair{commandline::Frequency::Monthly, "<Day>1</Day>"},
          std::pair{commandline::Frequency::Weekly, "<Monday/>"},
          std::pair{commandline::Frequency::Daily, "<DaysInterval>1</DaysInterval>"}}) {
        request.frequency = frequency;
        const std::string xml =
            commandline::taskDefinition(CORVANE_PROGRAM, request, "alice", "2026-01-02");
        EXPECT_NE(xml.find(trigger), std::string::npos) << xml;
        EXPECT_NE(xml.find("<StartBoundary>2026-01-02T12:00:00</StartBoundary>"),
                  std::string::npos);
        EXPECT_NE(xml.find("<UserId>alice</UserId><LogonType>InteractiveToken</LogonType>"),
                  std::string::npos);
        EXPECT_NE(xml.find("<StartWhenAvailable>true</StartWhenAvailable>"), std::string::npos);
    }
    const std::string xml =
        commandline::taskDefinition(CORVANE_PROGRAM, request, "alice", "2026-01-02");
    const std::vector<std::string> arguments = platform::splitCommandLine(
        "corvane.exe " + unescaped(between(xml, "<Arguments>", "</Arguments>")));
    const std::vector<std::string> job = {"--scheduled", "--backup-folder", request.target,
                                          "--label", "data"};
    EXPECT_EQ(std::vector<std::string>(arguments.begin() + 1, arguments.end()), job);

    std::vector<std::string> run = {unescaped(between(xml, "<Command>", "</Command>"))};
    run.insert(run.end(), arguments.begin() + 1, arguments.end());
    testing_support::setEnvironment("CORVANE_PREFIX", h.root() + "\\prefix");
    std::string errors;
    EXPECT_EQ(testing_support::runCommand(run, &errors), 0) << errors;
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    EXPECT_TRUE(h.exists("D:\\Zips\\Data-" + testing_support::localYearMonth() + ".zip"));
#endif
}

// The task goes into the scheduler's folder of Corvane's own and leaves it again.
TEST(ScheduleWindows, ATaskIsRegisteredInCorvanesFolderAndRemoved) {
#ifndef _WIN32
    GTEST_SKIP() << "the Task Scheduler is Windows'";
#else
    const std::vector<std::string> job = {"--backup-user", "scheduled-test-user"};
    std::vector<std::string> schedule = {CORVANE_PROGRAM, "--schedule", "monthly"};
    schedule.insert(schedule.end(), job.begin(), job.end());
    std::string errors;
    ASSERT_EQ(testing_support::runCommand(schedule, &errors), 0) << errors;
    std::filesystem::path task;
    for (const auto& entry : std::filesystem::directory_iterator(taskFolder())) {
        const std::string xml = testing_support::readHostFile(entry.path().string());
        if (xml.find("scheduled-test-user") != std::string::npos)
            task = entry.path();
    }
    ASSERT_FALSE(task.empty());
    EXPECT_EQ(task.filename().string().rfind("corvane-backup-", 0), 0U);
    EXPECT_NE(testing_support::readHostFile(task.string())
                  .find("<StartWhenAvailable>true</StartWhenAvailable>"),
              std::string::npos);

    schedule[2] = "off";
    EXPECT_EQ(testing_support::runCommand(schedule, &errors), 0) << errors;
    EXPECT_FALSE(std::filesystem::exists(task));
#endif
}

// A task registered when its name took --create-folders too is still found and
// taken away by the job's off, whatever switches off is given.
TEST(ScheduleWindows, OffFindsATaskNamedAsBeforeToo) {
#ifndef _WIN32
    GTEST_SKIP() << "the Task Scheduler is Windows'";
#else
    Harness h;
    commandline::Request request;
    request.job = commandline::Job::User;
    request.target = "scheduled-former-user";
    request.createFolders = true;
    request.schedule = commandline::ScheduleAction::Add;
    request.frequency = commandline::Frequency::Monthly;
    const std::string former = commandline::formerEntryName(request);
    ASSERT_NE(former, commandline::entryName(request));
    // Registered as the program did when the name took every argument.
    const char* user = std::getenv("USERNAME");
    const std::filesystem::path definition = testing_support::fsPath(h.root()) / L"former.xml";
    const std::wstring text =
        L"\xFEFF" + platform::win32::toWide(commandline::taskDefinition(
                        CORVANE_PROGRAM, request, user == nullptr ? "" : user, "2026-01-02"));
    std::ofstream(definition, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()),
               static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
    // Waited for as a program, not read to the end of its output: a program
    // Wine starts for it on the way may hold that open.
    std::string said;
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const std::string schtasks = testing_support::utf8Path(
        std::filesystem::path(std::wstring(system, length)) / L"schtasks.exe");
    ASSERT_EQ(
        testing_support::runCommand({schtasks, "/Create", "/TN", commandline::taskFolder + former,
                                     "/XML", testing_support::utf8Path(definition), "/F"},
                                    &said),
        0)
        << said;
    ASSERT_TRUE(std::filesystem::exists(taskFolder() / former));

    std::string errors;
    EXPECT_EQ(testing_support::runCommand(
                  {CORVANE_PROGRAM, "--schedule", "off", "--backup-user", request.target}, &errors),
              0)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(taskFolder() / former));
#endif
}

} // namespace
