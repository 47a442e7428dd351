// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/restored_name.h"

namespace ziptool {

std::string restoredName(const std::string& name, const std::string& date, unsigned attempt) {
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    const std::string number = attempt > 1 ? " " + std::to_string(attempt) : std::string();
    return stem + " (restored " + date + number + ")" + extension;
}

std::string temporaryName(unsigned long long number) {
    return ".corvane-restoring-" + std::to_string(number);
}

} // namespace ziptool
