// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What a program standing in for a tool does, step by step; after the last step
// it ends with exit code 0. posix/tool_stand_in.cpp writes it as a shell script;
// win32/tool_stand_in.cpp as the behaviour file that corvane-stand-in.exe reads
// beside its copy.
struct StandIn {
    struct Step {
        enum class Kind { Say, Complain, WaitFor, Exit, Signal } kind;
        std::string text;
    };
    std::vector<Step> steps;

    // A line on standard output.
    StandIn& say(std::string line) { return add(Step::Kind::Say, std::move(line)); }
    // Lines on standard error ('\n' between them), ended with a line end.
    StandIn& complain(std::string lines) { return add(Step::Kind::Complain, std::move(lines)); }
    // Waits up to 20 s for a host file to appear; ends with exit code 3 if it does not.
    StandIn& waitFor(std::string hostPath) { return add(Step::Kind::WaitFor, std::move(hostPath)); }
    StandIn& exit(int code) { return add(Step::Kind::Exit, std::to_string(code)); }
    // Killed by a signal (KILL, TERM, ...): Linux only, Windows has no signals.
    StandIn& signal(std::string name) { return add(Step::Kind::Signal, std::move(name)); }

private:
    StandIn& add(Step::Kind kind, std::string text) {
        steps.push_back({kind, std::move(text)});
        return *this;
    }
};

// Puts a program that acts as standIn at place; what it needs beside it is kept
// in scratch under name.
void placeStandIn(const StandIn& standIn, const std::string& scratch, const std::string& name,
                  const std::string& place);

// Puts a real program at place: a link to it on Linux, a copy of it on Windows.
void placeProgram(const std::string& program, const std::string& place);

} // namespace testing_support
