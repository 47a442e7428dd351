// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace commandline {

struct ProgramRun {
    // -1 when the program could not be started or did not end by itself.
    int exitCode = -1;
    std::string output;
};

enum class ErrorOutput { Shown, Dropped };

// Runs a program found on PATH with these arguments, no shell in between; its
// standard output is taken, its standard error is the caller's or, for a
// question whose "no" is an answer, dropped.
ProgramRun runProgram(const std::vector<std::string>& command,
                      ErrorOutput errors = ErrorOutput::Shown);

} // namespace commandline
