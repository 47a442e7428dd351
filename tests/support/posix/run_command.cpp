// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/run_command.h"

#include "support/temp_folder.h"

#include <cstdlib>
#include <sys/wait.h>

namespace testing_support {

// Single quotes around each part keep spaces, $ and * from being expanded by the shell that
// std::system starts.
int runCommand(const std::vector<std::string>& command, std::string* errors, std::string* output) {
    std::string line;
    for (const std::string& part : command)
        line += "'" + part + "' ";
    // Must outlive both reads below, as its destructor deletes the captured files.
    const TempFolder scratch;
    const std::string errorFile = scratch.path() + "/stderr";
    const std::string outputFile = scratch.path() + "/stdout";
    const int status = std::system((line + ">'" + outputFile + "' 2>'" + errorFile + "'").c_str());
    if (errors != nullptr)
        *errors = readHostFile(errorFile);
    if (output != nullptr)
        *output = readHostFile(outputFile);
    // std::system gives a wait status, not the exit code: on Linux, exit code 3 arrives as 768 and
    // WEXITSTATUS turns it back into 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const std::string& program) {
    // `command` is built into the shell, hence the explicit sh -c.
    return runCommand({"sh", "-c", "command -v " + program}) == 0;
}

void setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnvironment(const std::string& name) {
    ::unsetenv(name.c_str());
}

} // namespace testing_support
