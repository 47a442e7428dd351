// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/windows_path.h"

namespace platform {

// Splits a drive-letter path in one left-to-right pass, taking both slashes as separators and
// resolving dot components against those already collected.
bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

std::optional<WindowsPath> parseWindowsPath(std::string_view text) {
    if (text.size() < 2 || text[1] != ':')
        return std::nullopt;
    const char letter = text[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter)
        return std::nullopt;

    WindowsPath path;
    // Clearing bit 0x20 upper-cases an ASCII letter, 'c' (0x63) to 'C' (0x43); it is valid only
    // because the check above let nothing but letters through.
    path.drive = static_cast<char>(letter & ~0x20);
    size_t i = 2;
    while (i < text.size()) {
        while (i < text.size() && isPathSeparator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !isPathSeparator(text[i]))
            ++i;
        const std::string_view component = text.substr(start, i - start);
        // Empty only when separators end the text, as in "C:\Users\", since runs between names
        // were skipped above.
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (!path.components.empty())
                path.components.pop_back();
            continue;
        }
        path.components.emplace_back(component);
    }
    return path;
}

} // namespace platform
