// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The user's locale, as far as the program needs it: letter case mapping and the
// thousands separator used for digit grouping.
class Locale {
public:
    // The locale the user's environment names (LC_ALL, LC_CTYPE, LC_NUMERIC, LANG).
    static Locale user();
    // A named locale such as "de_DE.UTF-8"; letters fall back to C.UTF-8 when the
    // machine lacks it. The separator is taken as given.
    static Locale withSeparator(std::string thousandsSeparator);

    char32_t toLower(char32_t c) const;
    char32_t toUpper(char32_t c) const;
    std::string toLower(std::string_view text) const;

    const std::string& thousandsSeparator() const { return m_thousandsSeparator; }

private:
    struct CaseTable;
    Locale(std::shared_ptr<const CaseTable> cases, std::string separator);

    std::shared_ptr<const CaseTable> m_cases;
    std::string m_thousandsSeparator;
};

} // namespace platform
