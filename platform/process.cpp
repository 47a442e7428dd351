// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"

#include <utility>

namespace platform {

void ProcessHandle::dropUntakenOutput() {
    // Output nobody took makes room for the newest, so that a full pipe never
    // stops the child.
    if (m_pending.size() >= keptOutput)
        m_pending.erase(0, m_pending.size() - keptOutput / 2);
}

std::string ProcessHandle::takeOutput() {
    readOutput(std::string::npos);
    return std::exchange(m_pending, {});
}

} // namespace platform
