// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/no_dac.h"

namespace testing_support {

std::string runWithoutDacOverride(const std::function<std::string()>& work) {
    return work();
}

} // namespace testing_support
