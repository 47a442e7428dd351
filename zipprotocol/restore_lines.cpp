// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipprotocol/restore_lines.h"

#include <charconv>

namespace ziptool {

namespace {

// Writes the count of restored files between two fixed pieces of text, and reads it back by
// cutting the same pieces off both ends.
constexpr std::string_view restoredStart = "restored ";
constexpr std::string_view restoredEnd = " files";

} // namespace

std::string restoredLine(unsigned files) {
    return std::string(restoredStart) + std::to_string(files) + std::string(restoredEnd);
}

std::optional<unsigned> readRestoredLine(std::string_view line) {
    if (!line.starts_with(restoredStart) || !line.ends_with(restoredEnd))
        return std::nullopt;
    // In "restored files" both pieces claim the one blank: 14 - 9 - 6 wraps round, substr takes
    // the rest, "files", and the parse below refuses it.
    const std::string_view digits =
        line.substr(restoredStart.size(), line.size() - restoredStart.size() - restoredEnd.size());
    unsigned files = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), files);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return files;
}

} // namespace ziptool
