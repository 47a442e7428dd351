// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace testing_support {

class Harness;

// What a scenario run found: each failure naming its line (none when it passed),
// the description of the form asked for, taken at its end, and why the scenario
// was skipped when it was (a scenario that needs what this system lacks).
struct ScenarioOutcome {
    std::vector<std::string> failures;
    std::string form;
    std::string skipped;
};

// Runs a scenario (the format is in tests/scenarios/FORMAT.md) against the
// program on a fresh temporary prefix. A scenario that makes a file unreadable
// runs in a child process, so the program is described there when describedForm
// names a form.
ScenarioOutcome runScenario(std::istream& scenario, const std::string& name,
                            const std::string& describedForm = {});

// A form of the program as text, one line per control.
std::string describeForm(Harness& harness, const std::string& form);

} // namespace testing_support
