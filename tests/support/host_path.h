// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Host paths travel as UTF-8 strings. A std::filesystem::path made straight from
// a std::string reads it in Windows' ANSI code page there, so every crossing goes
// through these two.
std::filesystem::path fsPath(const std::string& utf8);
std::string utf8Path(const std::filesystem::path& path);

// The folder holding a host path, whichever slashes it is spelled with.
std::string parentFolder(const std::string& hostPath);

} // namespace testing_support
