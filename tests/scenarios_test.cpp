// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Every scenario file under tests/scenarios is one test.
#include "scenario/scenario_runner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The parameter is a scenario's name without its extension; the test adds folder and extension
// again to open it.
class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, Passes) {
    const std::string path = std::string(CORVANE_SCENARIO_DIR) + "/" + GetParam() + ".scn";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const testing_support::ScenarioOutcome outcome = testing_support::runScenario(file, GetParam());
    // These failures do not end the test, so all of them are reported, and before the skip, which
    // leaves the test body.
    for (const std::string& failure : outcome.failures)
        ADD_FAILURE() << failure;
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
}

// The folder is listed when the tests are registered, so a new scenario file needs no code here.
INSTANTIATE_TEST_SUITE_P(Files, Scenario,
                         testing::ValuesIn(testing_support::scenarioFiles(CORVANE_SCENARIO_DIR)),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return testing_support::scenarioTestName(info.param);
                         });

} // namespace
