// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace ziptool {

// The name a restored file takes beside a different file of its own name,
// which is never lost: "letter (restored 2027-01-04).txt", with a number
// after the date from the second one of a day on ("letter (restored
// 2027-01-04 2).txt"). A leading dot is no extension (".profile").
std::string restoredName(const std::string& name, const std::string& date, unsigned attempt);

// The hidden name a file is written under until it is complete: the tool's
// own, and never one a user's file has.
std::string temporaryName(unsigned long long number);
// Whether a name is one temporaryName gives.
bool isTemporaryName(const std::string& name);

} // namespace ziptool
