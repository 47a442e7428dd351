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
    // The user's letter case mapping with a given thousands separator, for tests
    // and for callers that know the separator better.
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
