// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Runs one scenario file headless on a fresh temporary prefix; with --print it
// shows the main window's controls as text afterwards.
#include "scenario/scenario_runner.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string file;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--print")
            print = true;
        else
            file = argument;
    }
    if (file.empty()) {
        std::cerr << "usage: corvane-scenario [--print] <scenario file>\n";
        return 2;
    }
    std::ifstream scenario(file);
    if (!scenario) {
        std::cerr << "cannot open " << file << '\n';
        return 2;
    }
    const testing_support::ScenarioOutcome outcome =
        testing_support::runScenario(scenario, file, print ? "frmCorvane" : "");
    const std::vector<std::string>& failures = outcome.failures;
    std::cout << outcome.form;
    for (const std::string& failure : failures)
        std::cerr << failure << '\n';
    if (!outcome.skipped.empty() && failures.empty()) {
        std::cout << "scenario skipped: " << outcome.skipped << '\n';
        return 0;
    }
    std::cout << (failures.empty() ? "scenario passed" : "scenario failed") << ": " << file << '\n';
    return failures.empty() ? 0 : 1;
}
