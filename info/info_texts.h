// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace corvane {

// The help window's text.
std::string HelpText();
// The licence window's text.
std::string EulaText();

} // namespace corvane
