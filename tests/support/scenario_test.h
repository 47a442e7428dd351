// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Each scenario file as one test of a parameterised suite, with or without a
// screen that shows its windows.
#pragma once

#include "scenario/scenario_runner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// Runs scenario `name` of folder: each of its failures fails the test, and a
// scenario that needs what this system lacks skips it.
inline void runScenarioTest(const std::string& folder, const std::string& name,
                            ScenarioScreen* screen = nullptr) {
    const std::string path = folder + "/" + name + ".scn";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const ScenarioOutcome outcome = runScenario(file, name, {}, screen);
    for (const std::string& failure : outcome.failures)
        ADD_FAILURE() << failure;
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
}

// A scenario's test name, for INSTANTIATE_TEST_SUITE_P.
inline std::string scenarioParamName(const testing::TestParamInfo<std::string>& info) {
    return scenarioTestName(info.param);
}

} // namespace testing_support
