// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string_view>

namespace corvane {

// The help's sentence on how Corvane's own zip tool gets to WinZip's places,
// which each system does its own way (posix/ or win32/).
std::string_view ZipToolNote();

} // namespace corvane
