// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs a command (no shell: each part is one argument) and gives its exit code,
// -1 when it could not run or was killed; its standard error goes to `errors`
// and its standard output to `output` when asked for.
int runCommand(const std::vector<std::string>& command, std::string* errors = nullptr,
               std::string* output = nullptr);

// Whether a program is installed, for tests that skip without it.
bool have(const std::string& program);

// Sets a variable of this process's environment, which the programs it starts inherit.
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

} // namespace testing_support
