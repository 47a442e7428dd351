// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/system_info.h"

namespace platform {

// Chooses the locale once, from the separator in the facts or else the user's own, and measures
// texts in bytes up to a NUL.
SystemInfo::SystemInfo(const Prefix& prefix, const Facts& facts)
    : m_prefix(prefix), m_facts(facts),
      m_locale(facts.thousandsSeparator ? Locale::withSeparator(*facts.thousandsSeparator)
                                        : Locale::user()) {}

int SystemInfo::lstrlenW(std::string_view text) {
    const size_t end = text.find('\0');
    return static_cast<int>(end == std::string_view::npos ? text.size() : end);
}

} // namespace platform
