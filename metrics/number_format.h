// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/locale.h"

#include <string>

namespace corvane {

// A whole number the way the masks "###,###,###,###,##0" and "###,###,###,##0"
// write it: the user's thousands separator between groups of three digits, at
// least one digit, so zero is "0". A number longer than the mask is written in full.
std::string FormatGrouped(double value, const platform::Locale& locale);

} // namespace corvane
