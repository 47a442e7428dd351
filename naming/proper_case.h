// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/locale.h"

#include <string>
#include <string_view>

namespace corvane {

// Lower case throughout, then upper case for each letter that begins the text or
// follows a blank, tab, line feed, vertical tab, form feed, carriage return or NUL.
// Nothing else starts a word: "mary-ann o'neil" gives "Mary-ann O'neil".
std::string ProperCase(std::string_view text, const platform::Locale& locale);

} // namespace corvane
