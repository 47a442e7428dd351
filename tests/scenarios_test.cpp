// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Every scenario file under tests/scenarios is one test.
#include "scenario/scenario_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> scenarioFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(CORVANE_SCENARIO_DIR, error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() == ".scn")
            files.push_back(entry->path().stem().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, Passes) {
    const std::string path = std::string(CORVANE_SCENARIO_DIR) + "/" + GetParam() + ".scn";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const testing_support::ScenarioOutcome outcome = testing_support::runScenario(file, GetParam());
    for (const std::string& failure : outcome.failures)
        ADD_FAILURE() << failure;
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, testing::ValuesIn(scenarioFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
