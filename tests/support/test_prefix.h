// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "support/temp_folder.h"

#include <stdexcept>
#include <string>

namespace testing_support {

// A fresh prefix in a temporary folder, with no user profile and no Z: drive.
struct TestPrefix {
    TempFolder folder;
    platform::Prefix prefix = make(folder.path());

    // Drive C as the prefix spells it (on Linux through its dosdevices link).
    std::string driveC() const { return prefix.exactHostPath("C:\\").value(); }

    static platform::Prefix make(const std::string& root) {
        platform::Result<platform::Prefix> made =
            platform::Prefix::openOrCreate(root + "/prefix", platform::PrefixOwner{});
        if (!made)
            throw std::runtime_error(made.error().text);
        platform::Prefix prefix = std::move(made).value();
        if (!prefix.unmapDrive('Z'))
            throw std::runtime_error("cannot unmap Z:");
        return prefix;
    }
};

} // namespace testing_support
