// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/locale.h"

#include "platform/utf8.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

namespace platform {

// The locale whose letter case rules apply, by name; copies of a Locale share it.
struct Locale::CaseTable {
    std::wstring name;
};

namespace {

using win32::toUtf8;
using win32::toWide;

std::wstring userLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return LOCALE_NAME_INVARIANT;
    return name;
}

std::string userThousandsSeparator() {
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
    // The count includes the NUL. Windows always has a separator; a failed call
    // reads like the US one.
    return length > 1 ? toUtf8(std::wstring_view(separator, static_cast<size_t>(length - 1)))
                      : std::string(",");
}

// The text mapped by the locale's own rules (LCMAP_LINGUISTIC_CASING: the
// Turkish dotted and dotless i, for instance), unchanged when Windows cannot.
std::wstring mapCase(const std::wstring& locale, DWORD how, const std::wstring& text) {
    if (text.empty())
        return text;
    const DWORD flags = how | LCMAP_LINGUISTIC_CASING;
    const int length = static_cast<int>(text.size());
    const int needed = ::LCMapStringEx(locale.c_str(), flags, text.data(), length, nullptr, 0,
                                       nullptr, nullptr, 0);
    if (needed <= 0)
        return text;
    std::wstring mapped(static_cast<size_t>(needed), L'\0');
    if (::LCMapStringEx(locale.c_str(), flags, text.data(), length, mapped.data(), needed, nullptr,
                        nullptr, 0) <= 0)
        return text;
    return mapped;
}

// One letter mapped; a letter whose mapping is not one letter stays itself.
char32_t mapLetter(const std::wstring& locale, DWORD how, char32_t c) {
    const std::u32string_view letter(&c, 1);
    const std::u32string mapped =
        utf8::decode(toUtf8(mapCase(locale, how, toWide(utf8::encode(letter)))));
    return mapped.size() == 1 ? mapped.front() : c;
}

} // namespace

Locale::Locale(std::shared_ptr<const CaseTable> cases, std::string separator)
    : m_cases(std::move(cases)), m_thousandsSeparator(std::move(separator)) {}

Locale Locale::user() {
    return Locale(std::make_shared<const CaseTable>(CaseTable{userLocaleName()}),
                  userThousandsSeparator());
}

Locale Locale::withSeparator(std::string thousandsSeparator) {
    return Locale(std::make_shared<const CaseTable>(CaseTable{userLocaleName()}),
                  std::move(thousandsSeparator));
}

// Nothing below 'A' has another case in any locale: those characters skip the
// system call.
char32_t Locale::toLower(char32_t c) const {
    return c < U'A' ? c : mapLetter(m_cases->name, LCMAP_LOWERCASE, c);
}

char32_t Locale::toUpper(char32_t c) const {
    return c < U'A' ? c : mapLetter(m_cases->name, LCMAP_UPPERCASE, c);
}

std::string Locale::toLower(std::string_view text) const {
    return toUtf8(mapCase(m_cases->name, LCMAP_LOWERCASE, toWide(text)));
}

} // namespace platform
