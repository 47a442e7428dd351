// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/machine_accounts.h"

#include <stdexcept>

namespace testing_support {

void updateProfilesFrom(const std::string&, const std::string&) {
    throw std::runtime_error("Windows has no password database to make profiles from");
}

} // namespace testing_support
