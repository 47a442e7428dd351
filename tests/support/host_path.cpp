// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/host_path.h"

namespace testing_support {

// Converts host paths between UTF-8 strings and filesystem paths by way of char8_t text, which
// std::filesystem takes as UTF-8 on each system; parentFolder uses both directions.
std::filesystem::path fsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string parentFolder(const std::string& hostPath) {
    return utf8Path(fsPath(hostPath).parent_path());
}

} // namespace testing_support
