// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/restored_name.h"

#include <algorithm>
#include <string_view>

namespace ziptool {

// Builds and recognises the names used while restoring: a dated one for a file set beside another,
// and a numbered hidden one for a file still being written. temporaryName and isTemporaryName
// share one stem, so they must change together.
std::string restoredName(const std::string& name, const std::string& date, unsigned attempt) {
    // Only the last dot counts: "a.tar.gz" becomes "a.tar (restored ...).gz".
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    const std::string number = attempt > 1 ? " " + std::to_string(attempt) : std::string();
    return stem + " (restored " + date + number + ")" + extension;
}

namespace {
constexpr std::string_view temporaryStem = ".corvane-restoring-";
}

std::string temporaryName(unsigned long long number) {
    return std::string(temporaryStem) + std::to_string(number);
}

bool isTemporaryName(const std::string& name) {
    // The stem alone is refused here, as all_of would accept its empty rest.
    if (name.size() <= temporaryStem.size() ||
        name.compare(0, temporaryStem.size(), temporaryStem) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(temporaryStem.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace ziptool
