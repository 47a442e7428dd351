// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/locale.h"

#include "platform/utf8.h"

#include <cwctype>
#include <langinfo.h>
#include <locale.h>

namespace platform {

// Owns a locale_t for the letter tables; copies of a Locale share it.
struct Locale::CaseTable {
    locale_t handle = nullptr;
    explicit CaseTable(locale_t h) : handle(h) {}
    ~CaseTable() {
        if (handle != nullptr)
            freelocale(handle);
    }
    CaseTable(const CaseTable&) = delete;
    CaseTable& operator=(const CaseTable&) = delete;
};

namespace {

// A UTF-8 ctype so that letters beyond ASCII map too; the user's own when it is one.
locale_t openCaseLocale() {
    if (locale_t own = newlocale(LC_CTYPE_MASK, "", nullptr)) {
        const std::string_view codeset = nl_langinfo_l(CODESET, own);
        if (codeset == "UTF-8")
            return own;
        freelocale(own);
    }
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
}

std::string userThousandsSeparator() {
    std::string separator;
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", nullptr)) {
        separator = nl_langinfo_l(THOUSEP, numeric);
        freelocale(numeric);
    }
    // The POSIX locale groups nothing; Windows always has a separator, and a
    // desktop without a configured locale reads like the US one.
    return separator.empty() ? std::string(",") : separator;
}

} // namespace

Locale::Locale(std::shared_ptr<const CaseTable> cases, std::string separator)
    : m_cases(std::move(cases)), m_thousandsSeparator(std::move(separator)) {}

Locale Locale::user() {
    return Locale(std::make_shared<const CaseTable>(openCaseLocale()), userThousandsSeparator());
}

Locale Locale::withSeparator(std::string thousandsSeparator) {
    return Locale(std::make_shared<const CaseTable>(openCaseLocale()),
                  std::move(thousandsSeparator));
}

char32_t Locale::toLower(char32_t c) const {
    if (m_cases->handle == nullptr)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), m_cases->handle));
}

char32_t Locale::toUpper(char32_t c) const {
    if (m_cases->handle == nullptr)
        return (c >= U'a' && c <= U'z') ? c - 32 : c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), m_cases->handle));
}

std::string Locale::toLower(std::string_view text) const {
    std::u32string chars = utf8::decode(text);
    for (char32_t& c : chars)
        c = toLower(c);
    return utf8::encode(chars);
}

} // namespace platform
