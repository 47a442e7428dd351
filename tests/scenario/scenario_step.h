// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "scenario/scenario_line.h"
#include "support/harness.h"
#include "support/scripted_services.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// One line being run: the harness it acts on, and where its failures go, each
// named by the line. A line that cannot mean anything on this system skips the
// rest of the scenario, saying why.
struct Step {
    Harness& harness;
    const ScenarioLine& line;
    std::vector<std::string>& failures;
    std::string& skipped;

    void fail(const std::string& what) const {
        failures.push_back("line " + std::to_string(line.number) + ": " + what);
    }
    void skip(const std::string& why) const {
        skipped = "line " + std::to_string(line.number) + ": " + why;
    }
    void expectEqual(const std::string& what, const std::string& expected,
                     const std::string& actual) const {
        if (expected != actual)
            fail(what + ": expected \"" + printable(expected) + "\", got \"" + printable(actual) +
                 "\"");
    }
    const std::string& arg(size_t i) const { return line.argument(i); }
};

using Command = std::function<void(const Step&)>;
using CommandTable = std::map<std::string, Command>;

// The commands that set up the world around the program: the date, the user,
// drives, files, links, the tools and the locale.
CommandTable worldCommands();

} // namespace testing_support
