// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace testing_support {

class Harness;

// Runs a scenario (the format is in tests/scenarios/FORMAT.md) against the
// program on a fresh temporary prefix and returns what differed from it, each
// failure naming its line. An empty result means the scenario passed.
std::vector<std::string> runScenario(std::istream& scenario, const std::string& name);

// As above on a given harness, so that a caller can look at it afterwards.
std::vector<std::string> runScenario(std::istream& scenario, const std::string& name,
                                     Harness& harness);

// The forms of the program as text, one line per control.
std::string describeForm(Harness& harness, const std::string& form);

} // namespace testing_support
