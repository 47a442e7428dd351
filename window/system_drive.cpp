// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "window/system_drive.h"

namespace corvane {

std::string GetSystemDriveLetter(const platform::System& system) {
    constexpr uint32_t bufferSize = 144;
    std::string buffer(bufferSize, ' ');
    system.info().GetWindowsDirectoryA(buffer.data(), bufferSize);
    // The call leaves its NUL and the blanks behind it; only the blanks are trimmed.
    const size_t first = buffer.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const size_t last = buffer.find_last_not_of(' ');
    const std::string trimmed = buffer.substr(first, last - first + 1);
    return trimmed.substr(0, 1);
}

} // namespace corvane
