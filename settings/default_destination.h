// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <string>
#include <string_view>

namespace corvane {

class MainWindow;

// The settings file that keeps the default destination across runs: one line,
// <system drive>:\Program Files\Corvane\DefaultDestinationPath.txt.
std::string SettingsFolder(std::string_view systemDrive);
std::string SettingsFile(std::string_view systemDrive);
std::string BuiltInDestination(std::string_view systemDrive);

// Creates the settings folder and an empty settings file when the file is missing.
void MakeSureTextFileExists(MainWindow& window);
// True when every folder of path exists or was made.
bool MakeFolder(const platform::System& system, std::string_view path);
bool CreateFolderPath(const platform::System& system, std::string_view path);

// Puts each line of the settings file into txtDefaultPath in turn, so the last
// one wins; an empty result becomes the built-in default.
void ReadTextFile(MainWindow& window);

// The Default button: saves txtDefaultPath as the default destination, once its
// drive is known to exist. A failed save leaves the previous default in place.
void btnDefaultDestination_Click(MainWindow& window);

} // namespace corvane
