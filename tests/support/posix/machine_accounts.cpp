// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/machine_accounts.h"

#include "platform/posix/accounts.h"

#include <stdexcept>

namespace testing_support {

// Reads the passwd-format file and hands its accounts to the platform's own profile update,
// turning a failed status into an exception that carries the error's text.
void updateProfilesFrom(const std::string& prefixRoot, const std::string& passwdFile) {
    const platform::Status updated =
        platform::updateUserProfiles(prefixRoot, {}, platform::readPasswdFile(passwdFile));
    if (!updated)
        throw std::runtime_error(updated.error().text);
}

} // namespace testing_support
