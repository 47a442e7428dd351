// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <map>
#include <string>

namespace testing_support {

// An archive's entries, name to content, read through libzip; empty when there
// is no readable archive at hostPath.
std::map<std::string, std::string> zipContents(const std::string& hostPath);

} // namespace testing_support
