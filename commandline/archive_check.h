// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <string>

namespace commandline {

// What the zip tool's test (-T) of an archive found.
struct ArchiveCheck {
    // "sound", "damaged", or "not tested" when the tool could not say.
    std::string result;
    // The tool's words on standard error: each damaged entry and why.
    std::string said;
};

// Tests the archive (a Windows path) with the zip tool a job runs, as a
// scheduled job does with what it wrote.
ArchiveCheck checkArchive(const std::string& archive, platform::System& system);

} // namespace commandline
