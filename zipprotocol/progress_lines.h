// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ziptool {

// A window starts the tool by a command line fixed for any tool at its path, so
// it asks for progress through this variable of the environment, set to "1".
inline constexpr std::string_view progressVariable = "CORVANE_ZIP_PROGRESS";
inline constexpr std::string_view progressAsked = "1";

// What the tool says of its progress on standard output, a line each:
//
//   storing 120 files, 52428800 bytes
//   stored: Photos/holiday.jpg (1234 bytes)
//
// The first before anything is stored (again, when the archive is written
// again), the second once for each file stored.
struct Storing {
    uint64_t files = 0;
    uint64_t bytes = 0;
};

std::string storingLine(Storing work);
std::string storedLine(std::string_view name, uint64_t bytes);

// A line read back without its line end; none when it is not of that form
// (another tool may stand at the tool's path). A stored file's name may hold
// anything, brackets too: only its size is read back, from the end.
std::optional<Storing> readStoringLine(std::string_view line);
std::optional<uint64_t> readStoredLine(std::string_view line);

} // namespace ziptool
