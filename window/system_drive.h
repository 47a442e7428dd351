// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <string>

namespace corvane {

// The letter of the drive that holds the Windows folder, without its colon; empty
// text when the Windows folder cannot be had. Computed afresh on every call.
std::string GetSystemDriveLetter(const platform::System& system);

} // namespace corvane
