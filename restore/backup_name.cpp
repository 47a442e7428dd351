// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/backup_name.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace corvane {

namespace {

// Reads a label and a period out of an archive's file name, and writes the period as text. The
// name is taken apart from its end: the extension, then the digits after the last dash, then the
// label before it. A name that fails at one of these steps gives nothing at all, never a
// half-filled result.
constexpr std::string_view extension = ".zip";

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks nothing itself: the caller passes only digits, and at most four of them, so the value
// cannot overflow.
int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool endsWithZip(std::string_view name) {
    if (name.size() < extension.size())
        return false;
    const std::string_view end = name.substr(name.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

} // namespace

std::string BackupName::period() const {
    std::array<char, 32> text{};
    if (month == 0)
        std::snprintf(text.data(), text.size(), "%04d", year);
    else
        std::snprintf(text.data(), text.size(), "%04d-%02d", year, month);
    return text.data();
}

std::optional<BackupName> readBackupName(std::string_view fileName) {
    if (!endsWithZip(fileName))
        return std::nullopt;
    const std::string_view stem = fileName.substr(0, fileName.size() - extension.size());
    // The last dash counts, so a label may hold dashes: "Mary-Ann-202612" gives "Mary-Ann". A dash
    // at the very start would leave no label.
    const size_t dash = stem.rfind('-');
    if (dash == std::string_view::npos || dash == 0)
        return std::nullopt;
    const std::string_view date = stem.substr(dash + 1);
    // allDigits is true for empty text, so it is the length that refuses "Bob-.zip".
    if (!allDigits(date) || (date.size() != 6 && date.size() != 4))
        return std::nullopt;
    BackupName name{std::string(stem.substr(0, dash)), number(date.substr(0, 4)), 0};
    if (date.size() == 6) {
        name.month = number(date.substr(4));
        // Without this "Bob-202600.zip" would get month 0 and pass for a yearly archive.
        if (name.month < 1 || name.month > 12)
            return std::nullopt;
    }
    return name;
}

} // namespace corvane
