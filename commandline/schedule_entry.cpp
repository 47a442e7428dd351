// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/schedule_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace commandline {

namespace {

// FNV-1a: short, stable across builds and systems.
uint64_t hashOf(const std::vector<std::string>& arguments) {
    uint64_t hash = 14695981039346656037ULL;
    for (const std::string& argument : arguments) {
        // The zero byte ends each argument within the hash, so that "ab", "c" and "a", "bc" do not
        // run together into the same bytes.
        for (const char c : argument + '\0') {
            // Without the cast, bytes above 0x7f would be sign-extended where char is signed, and
            // the same job would get another name there.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

std::string nameOf(const std::vector<std::string>& arguments) {
    // Sixteen digits, padded with zeros, and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hashOf(arguments)));
    return std::string(entryNamePrefix) + hex;
}

} // namespace

std::string entryName(const Request& request) {
    Request backedUp = request;
    backedUp.createFolders = false;
    backedUp.keepMonths.reset();
    return nameOf(jobArguments(backedUp));
}

std::string formerEntryName(const Request& request) {
    Request asBefore = request;
    asBefore.createFolders = true; // without it, the name was the same as now
    asBefore.keepMonths.reset();   // which no job had then
    return nameOf(jobArguments(asBefore));
}

std::vector<std::string> entryNamesOf(const Request& request) {
    // The present name stays first, and the former one is added just when it differs, so no name
    // is listed twice.
    std::vector<std::string> names{entryName(request)};
    if (formerEntryName(request) != names.front())
        names.push_back(formerEntryName(request));
    return names;
}

std::string jobDescription(const Request& request) {
    std::string text = "corvane";
    for (const std::string& argument : jobArguments(request))
        text += " " + argument;
    return text;
}

bool holdsLineBreaker(std::string_view text) {
    // The cast keeps UTF-8 text allowed: as a signed char, 0xC3 would be -61 and pass for a
    // control character.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace commandline
