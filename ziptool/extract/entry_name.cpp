// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/entry_name.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ziptool {

namespace {

// Both separators split, on every system: Windows tools write '\', and a name
// whose '\' hid a ".." from a POSIX check would climb out on Windows.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Bytes from 0x80 up do not count, so UTF-8 names pass.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return result;
}

// CON, NUL, COM1 and the rest name devices in every folder, with any
// extension and trailing spaces ("nul.txt", "CON .log").
bool isDeviceName(std::string_view part) {
    // Cut at the first dot, not the last: "nul.tar.gz" gives "nul", which is then compared as
    // "NUL".
    std::string_view base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    const std::string name = upper(base);
    static constexpr std::array<std::string_view, 6> fixed{"CON", "PRN",    "AUX",
                                                           "NUL", "CONIN$", "CONOUT$"};
    if (std::find(fixed.begin(), fixed.end(), name) != fixed.end())
        return true;
    const bool port = name.size() >= 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0);
    if (!port)
        return false;
    // "COM1" leaves "1" and is a device; "COM10" leaves "10" and is not.
    const std::string_view digit = std::string_view(name).substr(3);
    // The superscript digits ¹²³ count as digits to Windows.
    return (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0])) != 0) ||
           digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// The part must not be empty, since back() is called on it; checkEntryName() skips empty ones
// first.
std::string windowsProblem(std::string_view part) {
    if (part.find(':') != std::string_view::npos)
        return "holds a ':', which Windows takes for an alternate data stream";
    if (part.find_first_of("<>\"|?*") != std::string_view::npos)
        return "holds a character Windows forbids in names (<>\"|?*)";
    if (part.back() == '.' || part.back() == ' ')
        return "ends in a dot or space, which Windows drops";
    if (isDeviceName(part))
        return "is a device name on Windows (" + std::string(part) + ")";
    return {};
}

// Asked under both rule sets, and true without a separator too, as in "C:x".
bool startsWithDrive(std::string_view name) {
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) != 0 &&
           name[1] == ':';
}

} // namespace

// Gives the name's levels, or the reason of the first check it fails. The name a\b//./c/ becomes
// the parts a, b and c with folder set.
std::variant<NamePath, std::string> checkEntryName(std::string_view name, NameRules rules) {
    if (name.empty())
        return std::string("has no name");
    if (std::any_of(name.begin(), name.end(), isControl))
        return std::string("holds a NUL or control character");
    if (isSeparator(name[0]))
        return std::string("is an absolute path");
    if (startsWithDrive(name))
        return std::string("names a drive");
    NamePath path;
    // Noted before the split, which drops a separator at the end without trace.
    path.folder = isSeparator(name.back());
    size_t start = 0;
    // The bound includes size() itself: after a closing separator one empty part is left there and
    // skipped. After the last part, start is size() + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // Refused wherever it stands, even in "a/../b", which would stay inside.
        if (part == "..")
            return std::string("climbs out of the folder with \"..\"");
        if (rules == NameRules::Windows) {
            if (std::string problem = windowsProblem(part); !problem.empty())
                return problem;
        }
        path.parts.emplace_back(part);
    }
    // Names such as "." or "./" end here, so a path returned has at least one part; extraction.cpp
    // relies on that when it takes parts.back() and parts.size() - 1.
    if (path.parts.empty())
        return std::string("names the folder itself");
    return path;
}

} // namespace ziptool
