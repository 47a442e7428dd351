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

// A screen that shows a scenario's run: attached to the program before its first
// line, and asked after every act what it shows differently from the model.
class ScenarioScreen {
public:
    virtual ~ScenarioScreen() = default;
    virtual void attach(Harness& harness) = 0;
    virtual std::vector<std::string> differences() = 0;
    // Before the program goes.
    virtual void detach() = 0;
};

// Runs a scenario (the format is in tests/scenarios/FORMAT.md) against the
// program on a fresh temporary prefix. A scenario that makes a file unreadable
// runs in a child process, so the program is described there when describedForm
// names a form.
ScenarioOutcome runScenario(std::istream& scenario, const std::string& name,
                            const std::string& describedForm = {},
                            ScenarioScreen* screen = nullptr);

// The names of the scenario files (*.scn) in folder, without their extension, sorted.
std::vector<std::string> scenarioFiles(const std::string& folder);
// A scenario's name as a test's name: letters and digits, the rest '_'.
std::string scenarioTestName(const std::string& scenario);

// A form of the program as text, one line per control.
std::string describeForm(Harness& harness, const std::string& form);

} // namespace testing_support
