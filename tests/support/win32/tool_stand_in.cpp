// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/tool_stand_in.h"

#include "support/host_path.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

// One step a line: its word, a blank and its text. A text of several lines
// becomes one step a line.
std::string behaviourLines(const StandIn::Step& step) {
    using Kind = StandIn::Step::Kind;
    switch (step.kind) {
    case Kind::Say:
        return "say " + step.text + "\n";
    case Kind::Complain: {
        std::string lines;
        for (size_t at = 0; at <= step.text.size();) {
            const size_t end = std::min(step.text.find('\n', at), step.text.size());
            lines += "complain " + step.text.substr(at, end - at) + "\n";
            at = end + 1;
        }
        return lines;
    }
    case Kind::WaitFor:
        return "wait-for " + step.text + "\n";
    case Kind::Exit:
        return "exit " + step.text + "\n";
    case Kind::Signal:
        throw std::runtime_error("Windows has no signal " + step.text + " to end a program with");
    }
    return {};
}

} // namespace

void placeStandIn(const StandIn& standIn, const std::string&, const std::string&,
                  const std::string& place) {
    std::string behaviour;
    for (const StandIn::Step& step : standIn.steps)
        behaviour += behaviourLines(step);
    placeProgram(CORVANE_STAND_IN, place);
    writeHostFile(place + ".do", behaviour);
}

void placeProgram(const std::string& program, const std::string& place) {
    makeHostFolder(parentFolder(place));
    std::error_code error;
    std::filesystem::copy_file(fsPath(program), fsPath(place),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw std::runtime_error("cannot copy " + program + " to " + place + ": " +
                                 error.message());
    // A copy of the real tool must not act on an earlier stand-in's behaviour.
    removeHostFile(place + ".do");
}

} // namespace testing_support
