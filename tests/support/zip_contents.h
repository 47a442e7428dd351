// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// An archive's entries, name to content, read through libzip; empty when there
// is no readable archive at hostPath.
std::map<std::string, std::string> zipContents(const std::string& hostPath);

// The names of an archive's entries, in name order.
std::vector<std::string> zipNames(const std::string& hostPath);

// An entry as it lies in the archive: its data as stored, compressed or not;
// empty when there is no such entry.
std::string zipStoredData(const std::string& hostPath, const std::string& name);

} // namespace testing_support
