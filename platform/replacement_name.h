// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace platform {

// The names a run tries, in turn, for the new copy of a small file it replaces
// (the settings file, the history): of this run's own, beside the file. A name
// already taken (by a file, a link someone planted, or a run that died) is
// passed over, never opened or removed.
constexpr int kReplacementNamesTried = 64;

inline std::string replacementName(const std::string& hostPath, unsigned long processId,
                                   int attempt) {
    return hostPath + ".corvane-new-" + std::to_string(processId) + "-" + std::to_string(attempt);
}

} // namespace platform
