// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Every scenario file under tests/scenarios is one test.
#include "support/scenario_test.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, Passes) {
    testing_support::runScenarioTest(CORVANE_SCENARIO_DIR, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario,
                         testing::ValuesIn(testing_support::scenarioFiles(CORVANE_SCENARIO_DIR)),
                         testing_support::scenarioParamName);

} // namespace
