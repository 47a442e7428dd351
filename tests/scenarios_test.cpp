// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Every scenario file under tests/scenarios is one test.
#include "scenario/scenario_runner.h"

#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> scenarioFiles() {
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(CORVANE_SCENARIO_DIR)) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".scn")
                files.push_back(name.substr(0, name.size() - 4));
        }
        ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, Passes) {
    const std::string path = std::string(CORVANE_SCENARIO_DIR) + "/" + GetParam() + ".scn";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    for (const std::string& failure : testing_support::runScenario(file, GetParam()).failures)
        ADD_FAILURE() << failure;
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
