// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"
#include "support/test_prefix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testing_support::readHostFile;
using testing_support::writeHostFile;

// Starts a shell script by its Windows path and checks the arguments, the prefix variable, the
// error text and the exit code that come back, then checks that a missing program is refused with
// an error. The script writes its record next to the prefix folder, and the fixture reads it from
// there after the wait has ended.
class ProcessTest : public testing::Test {
protected:
    testing_support::TestPrefix t;
    // Needs t.prefix, hence its place below t.
    platform::Processes processes{t.prefix};

    // A program at a Windows path of drive C that records its arguments and the
    // prefix it was given, one per line, and exits with the code in its first one.
    void installRecorder(const std::string& relative) {
        const std::string path = t.driveC() + "/" + relative;
        // Ends with the first argument as exit code and repeats it on standard error, so one run
        // checks both ways back to the caller.
        writeHostFile(path,
                      "#!/bin/sh\nout=\"$CORVANE_PREFIX/../args.txt\"\n"
                      ": > \"$out\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                      "printf 'prefix=%s\\n' \"$CORVANE_PREFIX\" >> \"$out\"\n"
                      "echo \"failed with $1\" >&2\nexit \"$1\"\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string recorded() const { return readHostFile(t.folder.path() + "/args.txt"); }

    std::string errors;

    // Waits before it asks for the error text and the exit code, as both are complete only when
    // the program has ended. A failed start gives nullopt after the failure is recorded.
    std::optional<int> runToEnd(const std::string& commandLine) {
        const platform::Result<platform::ProcessId> started =
            processes.StartProgram(commandLine, platform::WindowStyle::MinimizedWithFocus);
        EXPECT_TRUE(started) << (started ? "" : started.error().text);
        if (!started)
            return std::nullopt;
        platform::ProcessHandle handle = processes.OpenProcess(*started);
        EXPECT_TRUE(handle.valid());
        handle.WaitForSingleObject();
        errors = handle.errorOutput();
        return handle.exitCode();
    }
};

TEST_F(ProcessTest, StartsAProgramByItsWindowsPathAndKeepsItsExitCode) {
    installRecorder("Program Files/WinZip/wzzip.exe");
    // The raw string passes the backslashes on as written. "D:\Data\\" in quotes reaches the
    // script as D:\Data\, and the space in "Backup Zips" does not split that argument.
    const std::optional<int> exitCode =
        runToEnd(R"("c:\program files\winzip\WZZIP.EXE" 3 "E:\Backup Zips\a.zip" "D:\Data\\")");
    EXPECT_EQ(3, exitCode);
    EXPECT_EQ("failed with 3\n", errors) << "standard error is kept for the caller";
    EXPECT_EQ("3\nE:\\Backup Zips\\a.zip\nD:\\Data\\\nprefix=" + t.prefix.root() + "\n",
              recorded());
}

TEST_F(ProcessTest, AProgramThatIsNotThereCannotBeStarted) {
    const platform::Result<platform::ProcessId> started = processes.StartProgram(
        R"("D:\Program Files\WinZip\wzzip.exe" -u)", platform::WindowStyle::MinimizedWithFocus);
    ASSERT_FALSE(started);
    // The error must carry the program's path without its quotes and without the -u argument.
    EXPECT_NE(std::string::npos, started.error().text.find(R"(D:\Program Files\WinZip\wzzip.exe)"));
}

} // namespace
